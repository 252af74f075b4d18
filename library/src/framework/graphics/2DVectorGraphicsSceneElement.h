#pragma once
// The elements of a 2D vector scene: a tree of named elements, each with its own transform and rotation, whose
// leaves are filled and stroked shapes. A composite owns its children.
//
// [SECTION] C2DVectorGraphicsSceneElement
// [SECTION] C2DVectorGraphicsSceneElement_Composite
// [SECTION] Drawable leaves: path, ellipse, text

#include "framework/core/SharedObject.h"
#include "framework/graphics/2DVectorGraphicsDrawSettings.h"
#include "framework/graphics/2DVectorGraphicsPath.h"

#include <agg_trans_affine.h>

#include <vector>

class CResourceObject_DynamicTexture;
class CResourceObject_ScalableFont;

// [SECTION] C2DVectorGraphicsSceneElement

class C2DVectorGraphicsSceneElement
{
public:
    explicit C2DVectorGraphicsSceneElement(const CString& name) : Name(name) {}
    C2DVectorGraphicsSceneElement(const C2DVectorGraphicsSceneElement&) = delete;
    C2DVectorGraphicsSceneElement& operator=(const C2DVectorGraphicsSceneElement&) = delete;
    virtual ~C2DVectorGraphicsSceneElement() = default;

    // Draws with parent as the transform of the parent's space into the canvas.
    virtual void Draw(CResourceObject_DynamicTexture& canvas, const agg::trans_affine& parent) = 0;

    const CString& GetName() const { return Name; }
    // Without the rotation.
    const agg::trans_affine& GetTransform() const { return Transform; }
    void SetTransform(const agg::trans_affine& transform) { Transform = transform; }
    float GetRotation() const { return RotationAngle; }
    // Radians, about the origin of the parent's space.
    void SetRotation(float angle) { RotationAngle = angle; }

protected:
    // The own transform, then the rotation, then the parent's.
    agg::trans_affine GetDrawTransform(const agg::trans_affine& parent) const;

private:
    CString Name;
    float RotationAngle = 0.0f;
    agg::trans_affine Transform;
};

// [SECTION] C2DVectorGraphicsSceneElement_Composite

class C2DVectorGraphicsSceneElement_Composite : public C2DVectorGraphicsSceneElement
{
public:
    explicit C2DVectorGraphicsSceneElement_Composite(const CString& name) : C2DVectorGraphicsSceneElement(name) {}
    ~C2DVectorGraphicsSceneElement_Composite() override;

    void Draw(CResourceObject_DynamicTexture& canvas, const agg::trans_affine& parent) override;

    // Takes ownership. An element already in this tree, or one holding this composite, is refused with a report:
    // it would be drawn forever or deleted twice.
    void AddChild(C2DVectorGraphicsSceneElement& child);
    // Depth first, children in order; names compared whole, ignoring the case of letters.
    C2DVectorGraphicsSceneElement* FindChild(const CString& name) const;
    const std::vector<C2DVectorGraphicsSceneElement*>& GetChildren() const { return Children; }
    // Whether the element is this composite or below it.
    bool Contains(const C2DVectorGraphicsSceneElement& element) const;

private:
    std::vector<C2DVectorGraphicsSceneElement*> Children;
};

// [SECTION] Drawable leaves: path, ellipse, text

// A leaf with a fill and a line paint. Drawing hands both to the canvas, which keeps the last leaf's paints.
class C2DVectorGraphicsSceneElement_Drawable : public C2DVectorGraphicsSceneElement
{
public:
    explicit C2DVectorGraphicsSceneElement_Drawable(const CString& name) : C2DVectorGraphicsSceneElement(name) {}

    void Draw(CResourceObject_DynamicTexture& canvas, const agg::trans_affine& parent) override;
    // Both paints.
    void SetOpacity(float opacity);

    C2DVectorGraphicsDrawSettings FillSettings;
    C2DVectorGraphicsDrawSettings LineSettings;
};

class C2DVectorGraphicsSceneElement_Path : public C2DVectorGraphicsSceneElement_Drawable
{
public:
    explicit C2DVectorGraphicsSceneElement_Path(const CString& name) : C2DVectorGraphicsSceneElement_Drawable(name) {}

    // Filled, then stroked when the line is wider than 0.
    void Draw(CResourceObject_DynamicTexture& canvas, const agg::trans_affine& parent) override;

    C2DVectorGraphicsPath Path;
};

class C2DVectorGraphicsSceneElement_Ellipse : public C2DVectorGraphicsSceneElement_Drawable
{
public:
    explicit C2DVectorGraphicsSceneElement_Ellipse(const CString& name) : C2DVectorGraphicsSceneElement_Drawable(name) {}
    // Placed at the centre by its transform.
    C2DVectorGraphicsSceneElement_Ellipse(const CString& name, const C2DVector& center, float radius);
    C2DVectorGraphicsSceneElement_Ellipse(const CString& name, const C2DVector& center, float radiusX, float radiusY);

    void Draw(CResourceObject_DynamicTexture& canvas, const agg::trans_affine& parent) override;
    void SetRadius(float radiusX, float radiusY);
    // Replaces the whole transform.
    void SetPosition(const C2DVector& position);
    float GetRadiusX() const { return RadiusX; }
    float GetRadiusY() const { return RadiusY; }

private:
    float RadiusX = 0.0f;
    float RadiusY = 0.0f;
};

class C2DVectorGraphicsSceneElement_Text : public C2DVectorGraphicsSceneElement_Drawable
{
public:
    explicit C2DVectorGraphicsSceneElement_Text(const CString& name);
    ~C2DVectorGraphicsSceneElement_Text() override;

    // The glyph outlines with the baseline at the position; nothing without a font.
    void Draw(CResourceObject_DynamicTexture& canvas, const agg::trans_affine& parent) override;
    void SetText(const CString& text) { Text = text; }
    const CString& GetText() const { return Text; }
    void SetFont(CResourceObject_ScalableFont* font);
    void SetFontSize(float size) { FontSize = size; }
    // The transform is left as it is.
    void SetPosition(const C2DVector& position) { Position = position; }

private:
    CString Text;
    CSmartPointer<CResourceObject_ScalableFont> Font;
    float FontSize = 16.0f;
    C2DVector Position;
};
