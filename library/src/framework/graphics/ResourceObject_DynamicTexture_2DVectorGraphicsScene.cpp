/*
 * Redraws the canvas from the held scene: both setters end in Refresh, which clears the image, has
 * the scene draw itself into this canvas, then marks the level changed.
 */
#include "framework/graphics/ResourceObject_DynamicTexture_2DVectorGraphicsScene.h"

CResourceObject_DynamicTexture_2DVectorGraphicsScene::CResourceObject_DynamicTexture_2DVectorGraphicsScene(
    const CString& resourceName)
    : CResourceObject_DynamicTexture(resourceName)
{
}

CResourceObject_DynamicTexture_2DVectorGraphicsScene::~CResourceObject_DynamicTexture_2DVectorGraphicsScene() = default;

void CResourceObject_DynamicTexture_2DVectorGraphicsScene::SetSceneResource(CResourceObject_2DVectorGraphicsScene* scene)
{
    if (scene != Scene.Get())
    {
        Scene = scene;
        // The element pointer is not owned, so it is dropped with the scene it was chosen for.
        RootDrawElement = nullptr;
    }
    Refresh();
}

void CResourceObject_DynamicTexture_2DVectorGraphicsScene::SetRootDrawElement(C2DVectorGraphicsSceneElement* element)
{
    RootDrawElement = element;
    Refresh();
}

void CResourceObject_DynamicTexture_2DVectorGraphicsScene::Refresh()
{
    ResetImage(CColor(1.0f, 1.0f, 1.0f, 0.0f));
    // Held for the drawing: the scene may be let go meanwhile.
    CSmartPointer<CResourceObject_2DVectorGraphicsScene> scene(Scene.Get());
    if (scene)
        scene->Draw(*this, FitMethod, agg::trans_affine());
    // Comes last, once the pixels are finished; the qualified call reaches the base version
    // instead of recursing.
    CResourceObject_DynamicTexture::Refresh();
}
