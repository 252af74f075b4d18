/*
 * Draws a tree of vector elements onto a canvas. A Draw call enters at the root with a parent
 * transform; each composite combines it with its own and passes the result down, so a leaf
 * receives the product of everything above it. A leaf first hands its two paints to the canvas and
 * then issues the fill and stroke calls that use them, which makes that order essential. Children
 * are drawn in the order they were added, later ones over earlier ones. Composites delete their
 * children, so the tree must stay free of loops and duplicates, which AddChild checks.
 */
#include "framework/graphics/2DVectorGraphicsSceneElement.h"

#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"

// [SECTION] C2DVectorGraphicsSceneElement

agg::trans_affine C2DVectorGraphicsSceneElement::GetDrawTransform(const agg::trans_affine& parent) const
{
    // AGG's multiply appends a transform that acts after those already there, so swapping these
    // lines changes the picture. An element moved to (10,0) and rotated by 90 degrees has its
    // origin at (0,10), not at (10,0) turned in place.
    agg::trans_affine transform = Transform;
    transform.multiply(agg::trans_affine_rotation(RotationAngle));
    transform.multiply(parent);
    return transform;
}

// [SECTION] C2DVectorGraphicsSceneElement_Composite

C2DVectorGraphicsSceneElement_Composite::~C2DVectorGraphicsSceneElement_Composite()
{
    // Deleting a composite child runs this same destructor, so the whole subtree goes. Children
    // must therefore come from new, and pointers obtained from FindChild or GetChildren die with
    // the tree.
    for (C2DVectorGraphicsSceneElement* child : Children)
        delete child;
}

void C2DVectorGraphicsSceneElement_Composite::Draw(CResourceObject_DynamicTexture& canvas,
                                                   const agg::trans_affine& parent)
{
    // Computed once, as it is the same parent space for all the children; each adds its own
    // transform on top.
    const agg::trans_affine transform = GetDrawTransform(parent);
    for (C2DVectorGraphicsSceneElement* child : Children)
        child->Draw(canvas, transform);
}

bool C2DVectorGraphicsSceneElement_Composite::Contains(const C2DVectorGraphicsSceneElement& element) const
{
    if (&element == this)
        return true;
    for (const C2DVectorGraphicsSceneElement* child : Children)
    {
        if (child == &element)
            return true;
        if (auto* composite = dynamic_cast<const C2DVectorGraphicsSceneElement_Composite*>(child))
            if (composite->Contains(element))
                return true;
    }
    return false;
}

void C2DVectorGraphicsSceneElement_Composite::AddChild(C2DVectorGraphicsSceneElement& child)
{
    // Both directions are searched. The first test finds the child at or below this composite; the
    // second finds this composite below the child, so if A holds B, adding A to B is refused. A
    // refused child is not deleted and stays with the caller.
    auto* composite = dynamic_cast<const C2DVectorGraphicsSceneElement_Composite*>(&child);
    if (Contains(child) || (composite && composite->Contains(*this)))
    {
        CLogOutput::OutputString(CString::Printf("WARNING: scene element %s is already in the tree of %s\n",
                                                 child.GetName().c_str(), GetName().c_str()));
        return;
    }
    Children.push_back(&child);
}

C2DVectorGraphicsSceneElement* C2DVectorGraphicsSceneElement_Composite::FindChild(const CString& name) const
{
    // A child is compared before its own subtree, and that subtree before the next sibling, so
    // with duplicate names the first in this order wins. The composite's own name is not compared.
    for (C2DVectorGraphicsSceneElement* child : Children)
    {
        if (child->GetName().compare(name, true) == 0)
            return child;
        if (auto* composite = dynamic_cast<const C2DVectorGraphicsSceneElement_Composite*>(child))
            if (C2DVectorGraphicsSceneElement* found = composite->FindChild(name))
                return found;
    }
    return nullptr;
}

// [SECTION] Drawable leaves: path, ellipse, text

void C2DVectorGraphicsSceneElement_Drawable::Draw(CResourceObject_DynamicTexture& canvas,
                                                  const agg::trans_affine& /*parent*/)
{
    // The canvas takes its paints from these members rather than as arguments, so subclasses call
    // this before they fill or stroke. The parent transform is left for them to apply.
    canvas.FillSettings = FillSettings;
    canvas.LineSettings = LineSettings;
}

void C2DVectorGraphicsSceneElement_Drawable::SetOpacity(float opacity)
{
    FillSettings.Opacity = opacity;
    LineSettings.Opacity = opacity;
}

void C2DVectorGraphicsSceneElement_Path::Draw(CResourceObject_DynamicTexture& canvas, const agg::trans_affine& parent)
{
    C2DVectorGraphicsSceneElement_Drawable::Draw(canvas, parent);
    const agg::trans_affine transform = GetDrawTransform(parent);
    // The fill goes first so that the stroke lies over its edge. A stroke width of 0 or less
    // leaves the fill alone.
    canvas.FillPath(transform, Path);
    if (LineSettings.StrokeWidth > 0.0f)
        canvas.DrawPath(transform, Path);
}

C2DVectorGraphicsSceneElement_Ellipse::C2DVectorGraphicsSceneElement_Ellipse(const CString& name,
                                                                             const C2DVector& center, float radius)
    : C2DVectorGraphicsSceneElement_Ellipse(name, center, radius, radius)
{
}

C2DVectorGraphicsSceneElement_Ellipse::C2DVectorGraphicsSceneElement_Ellipse(const CString& name,
                                                                             const C2DVector& center, float radiusX,
                                                                             float radiusY)
    : C2DVectorGraphicsSceneElement_Drawable(name), RadiusX(radiusX), RadiusY(radiusY)
{
    SetPosition(center);
}

void C2DVectorGraphicsSceneElement_Ellipse::SetRadius(float radiusX, float radiusY)
{
    RadiusX = radiusX;
    RadiusY = radiusY;
}

void C2DVectorGraphicsSceneElement_Ellipse::SetPosition(const C2DVector& position)
{
    // The drawing calls are given radii but no centre, so this transform is what places the
    // ellipse. A rotation set on the element is kept apart and still swings the centre about the
    // parent's origin.
    SetTransform(agg::trans_affine_translation(position.X, position.Y));
}

void C2DVectorGraphicsSceneElement_Ellipse::Draw(CResourceObject_DynamicTexture& canvas,
                                                 const agg::trans_affine& parent)
{
    C2DVectorGraphicsSceneElement_Drawable::Draw(canvas, parent);
    const agg::trans_affine transform = GetDrawTransform(parent);
    canvas.FillEllipse(transform, RadiusX, RadiusY);
    if (LineSettings.StrokeWidth > 0.0f)
        canvas.DrawEllipse(transform, RadiusX, RadiusY);
}

C2DVectorGraphicsSceneElement_Text::C2DVectorGraphicsSceneElement_Text(const CString& name)
    : C2DVectorGraphicsSceneElement_Drawable(name)
{
}

// Defined here because the header only forward-declares the font class, while destroying the smart
// pointer member belongs where that class is complete.
C2DVectorGraphicsSceneElement_Text::~C2DVectorGraphicsSceneElement_Text() = default;

void C2DVectorGraphicsSceneElement_Text::SetFont(CResourceObject_ScalableFont* font)
{
    Font = font;
}

void C2DVectorGraphicsSceneElement_Text::Draw(CResourceObject_DynamicTexture& canvas, const agg::trans_affine& parent)
{
    C2DVectorGraphicsSceneElement_Drawable::Draw(canvas, parent);
    if (!Font)
        return;
    C2DVectorGraphicsPath path;
    // The outlines are built anew on each draw, so a changed text, font or size shows at the next
    // one. Position is part of the path and so goes through the transform: at (5,0) under a scale
    // of 2 the text starts at 10.
    path.AddText(Position, Text, *Font, FontSize);
    const agg::trans_affine transform = GetDrawTransform(parent);
    canvas.FillPath(transform, path);
    if (LineSettings.StrokeWidth > 0.0f)
        canvas.DrawPath(transform, path);
}
