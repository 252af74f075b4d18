/*
 * Holds an element tree and draws it after giving the canvas a size and origin that suit the
 * scene, so a fitting Draw leaves those canvas settings changed for whatever is drawn next.
 */
#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"

#include "framework/graphics/2DVectorGraphicsSceneElement.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"

#include <algorithm>

CResourceObject_2DVectorGraphicsScene::CResourceObject_2DVectorGraphicsScene(const CString& resourceName)
    : CResourceObject(resourceName)
{
}

CResourceObject_2DVectorGraphicsScene::~CResourceObject_2DVectorGraphicsScene() = default;

void CResourceObject_2DVectorGraphicsScene::SetRootElement(C2DVectorGraphicsSceneElement* root)
{
    // Resetting to the pointer already owned would delete the tree and leave the root dangling.
    if (root == Root.get())
        return;
    Root.reset(root);
}

void CResourceObject_2DVectorGraphicsScene::SetCanvasSize(float width, float height)
{
    Width = width;
    Height = height;
}

void CResourceObject_2DVectorGraphicsScene::Draw(CResourceObject_DynamicTexture& canvas, EResizeMethod method,
                                                 const agg::trans_affine& transform)
{
    if (!Root)
        return;
    switch (method)
    {
    case RM_Fit:
    {
        // A 200 by 100 scene on a square image gets a 200 by 200 canvas with origin y at -50, so
        // the scene's top edge lands 50 units down, with 50 units free below it.
        const float canvasWidth = std::max(Width, Height);
        const float canvasHeight =
            canvasWidth * static_cast<float>(canvas.GetHeight()) / static_cast<float>(canvas.GetWidth());
        canvas.SetCanvasSize(canvasWidth, canvasHeight);
        canvas.SetOrigin(0.0f, -(canvasHeight - Height) / 2.0f);
        break;
    }
    case RM_Stretch:
        canvas.SetCanvasSize(Width, Height);
        canvas.SetOrigin(0.0f, 0.0f);
        break;
    default: break;
    }
    Root->Draw(canvas, transform);
}
