#pragma once
// A canvas whose whole image is the drawing of one vector scene, fitted by a chosen method. It redraws only when
// refreshed: setting the scene or the root draw element refreshes; changing the fit method or the scene does not.

#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"

class C2DVectorGraphicsSceneElement;

class CResourceObject_DynamicTexture_2DVectorGraphicsScene : public CResourceObject_DynamicTexture
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_DynamicTexture_2DVectorGraphicsScene(const CString& resourceName);
    ~CResourceObject_DynamicTexture_2DVectorGraphicsScene() override;

    // Refreshes in every case; a different scene also forgets the root draw element.
    void SetSceneResource(CResourceObject_2DVectorGraphicsScene* scene);
    CResourceObject_2DVectorGraphicsScene* GetSceneResource() const { return Scene.Get(); }
    // Stored (not owned) and refreshed; drawing still starts at the scene's own root.
    void SetRootDrawElement(C2DVectorGraphicsSceneElement* element);
    C2DVectorGraphicsSceneElement* GetRootDrawElement() const { return RootDrawElement; }
    // Used from the next Refresh on.
    virtual void SetFitMethod(CResourceObject_2DVectorGraphicsScene::EResizeMethod method) { FitMethod = method; }
    CResourceObject_2DVectorGraphicsScene::EResizeMethod GetFitMethod() const { return FitMethod; }

    // Transparent white, the scene drawn over it, and level 0 marked changed.
    void Refresh() override;

private:
    CSmartPointer<CResourceObject_2DVectorGraphicsScene> Scene;
    C2DVectorGraphicsSceneElement* RootDrawElement = nullptr;
    CResourceObject_2DVectorGraphicsScene::EResizeMethod FitMethod = CResourceObject_2DVectorGraphicsScene::RM_Fit;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_DynamicTexture_2DVectorGraphicsScene)
