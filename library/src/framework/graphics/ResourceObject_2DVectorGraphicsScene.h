#pragma once
// A 2D vector scene: an owned tree of elements and a nominal size, drawn into a canvas after fitting the canvas to
// the scene. Scenes exist only when code builds their tree and installs it with SetRootElement.

#include "framework/core/ResourceObject.h"

#include <agg_trans_affine.h>

#include <memory>

class C2DVectorGraphicsSceneElement;
class CResourceObject_DynamicTexture;

class CResourceObject_2DVectorGraphicsScene : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // How the canvas is fitted before drawing.
    enum EResizeMethod
    {
        // Canvas size and origin are left.
        RM_None = 0,
        // The larger side of the scene spans the canvas width, the scene centred vertically.
        RM_Fit = 1,
        // The canvas is the scene.
        RM_Stretch = 2,
    };

    explicit CResourceObject_2DVectorGraphicsScene(const CString& resourceName);
    ~CResourceObject_2DVectorGraphicsScene() override;

    // Takes ownership and deletes the previous tree (unless it is the same root).
    void SetRootElement(C2DVectorGraphicsSceneElement* root);
    C2DVectorGraphicsSceneElement* GetRootElement() const { return Root.get(); }
    void SetCanvasSize(float width, float height);
    float GetCanvasWidth() const { return Width; }
    float GetCanvasHeight() const { return Height; }

    // Nothing at all without a root, not even the fitting.
    void Draw(CResourceObject_DynamicTexture& canvas, EResizeMethod method, const agg::trans_affine& transform);

private:
    std::unique_ptr<C2DVectorGraphicsSceneElement> Root;
    float Width = 1.0f;
    float Height = 1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_2DVectorGraphicsScene)
