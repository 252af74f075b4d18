/*
 * Arranges child widgets along one main axis or in a grid, and measures the room they take.
 * DoLayout places the children in index order with a running cursor; for a row or column it first
 * calls GetContentSize, whose result sets the starting point for centred and end alignment and the
 * gap for equal spacing. The two methods must therefore count padding and spacing the same way.
 * Setters only store values, so a change shows after the next DoLayout, which a resize or scene
 * change also triggers.
 */
#include "framework/UI/UIWidgetLayout.h"

#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetLayout, &Class_CUIWidget, return new CUIWidgetLayout(CString("layout"));)

namespace
{
// The live children in order; a slot whose widget has gone is skipped.
void LiveChildren(const CUIWidget& layout, std::vector<CUIWidget*>& out)
{
    out.clear();
    for (unsigned int i = 0; i < layout.GetNumChildren(); ++i)
        if (CUIWidget* child = layout.GetChild(i))
            out.push_back(child);
}
} // namespace

// The last column needs no spacing after it, hence one cell is taken off first and one column
// added back: width 320, cells of 100 and spacing 10 give 220 / 110 + 1 = 3.
unsigned int CUIWidgetLayout::GridColumns(float cellWidth) const
{
    const float step = Spacing + cellWidth;
    // Written as a negation so that a NaN step is caught along with zero and negative ones, before
    // the division.
    if (!(step > 0.0f))
        return 1;
    const float columns = std::floor((GetExtent().X - cellWidth) / step) + 1.0f;
    if (!(columns >= 1.0f))
        return 1;
    // Far beyond any real screen; keeps the conversion defined.
    return columns > 1.0e6f ? 1000000u : static_cast<unsigned int>(columns);
}

C2DVector CUIWidgetLayout::GetContentSize() const
{
    // Walked in place: a list box asks for its content's size every frame.
    size_t n = 0;
    const CUIWidget* first = nullptr;
    for (unsigned int i = 0; i < GetNumChildren(); ++i)
        if (const CUIWidget* child = GetChild(i))
        {
            first = first ? first : child;
            ++n;
        }
    if (n == 0)
        return C2DVector();
    if (Grid)
    {
        // The first live child sets the cell size for the whole grid.
        const C2DVector cell = first->GetExtent();
        const size_t rows = n / GridColumns(cell.X) + 1;
        return C2DVector(GetExtent().X, static_cast<float>(rows) * (Spacing + cell.Y));
    }
    // Equal spacing leaves the gaps out, since DoLayout computes them from the length that this
    // size leaves over.
    const float step = EqualSpacing ? 0.0f : Spacing;
    // Padding 5, spacing 10 and three children of 20 give 5 + 20 + 60 = 85.
    float main = Padding + step * static_cast<float>(n - 1);
    float cross = Padding;
    for (unsigned int i = 0; i < GetNumChildren(); ++i)
    {
        const CUIWidget* child = GetChild(i);
        if (!child)
            continue;
        const C2DVector extent = child->GetExtent();
        main += Vertical ? extent.Y : extent.X;
        cross = std::max(cross, Vertical ? extent.X : extent.Y);
    }
    return Vertical ? C2DVector(cross, main) : C2DVector(main, cross);
}

void CUIWidgetLayout::DoLayout()
{
    std::vector<CUIWidget*> children;
    LiveChildren(*this, children);
    if (children.empty())
        return;
    // Children are held while placed: a child's move handler may drop a sibling.
    std::vector<CWeakPointer<CUIWidget>> held(children.begin(), children.end());
    const C2DVector extent = GetExtent();

    if (Grid)
    {
        const C2DVector cell = children.front()->GetExtent();
        C2DVector cursor(Padding + Origin.X, Padding + Origin.Y);
        for (const CWeakPointer<CUIWidget>& child : held)
        {
            if (!child)
                continue;
            child->SetPosition(cursor);
            const float next = cursor.X + Spacing + cell.X;
            // Wraps when the next cell would pass the right edge. With width 320, cells of 100,
            // spacing 10 and no padding or origin, cells stand at 0, 110 and 220; the next, 330,
            // exceeds 220 and starts a new row. The test follows the placing, so even a too narrow
            // grid gets one cell per row.
            if (next > extent.X - cell.X)
            {
                cursor.X = Origin.X + Padding;
                cursor.Y += Spacing + cell.Y;
            }
            else
                cursor.X = next;
        }
        return;
    }

    const float length = Vertical ? extent.Y : extent.X;
    const C2DVector content = GetContentSize();
    const float contentMain = Vertical ? content.Y : content.X;
    float cursor;
    // Right and bottom both mean the end of the main axis, whichever way the layout runs. Only the
    // start-aligned case adds the origin, so scrolling by the origin moves a row or column only
    // with that alignment.
    if (Align == EUIPositionMode_Centered)
        cursor = length * 0.5f - contentMain * 0.5f;
    else if (Align == EUIPositionMode_Right || Align == EUIPositionMode_Bottom)
        cursor = length - contentMain;
    else
        cursor = (Vertical ? Origin.Y : Origin.X) + Padding;
    // With one child the equal step is never used.
    float step = Spacing;
    // Length 300 and three children of 40 without padding leave 180 for two gaps of 90, so the
    // last child ends exactly at 300.
    if (EqualSpacing)
        step = children.size() > 1 ? (length - contentMain) / static_cast<float>(children.size() - 1) : 0.0f;

    for (const CWeakPointer<CUIWidget>& child : held)
    {
        if (!child)
            continue;
        // Only the main axis is decided here; across it the child keeps the position it asked for.
        const C2DVector requested = child->GetRequestedPosition();
        child->SetPosition(Vertical ? C2DVector(requested.X, cursor) : C2DVector(cursor, requested.Y));
        if (!child)
            continue;
        // The extent is read after the move, so a size changed by the move handler counts for the
        // next child.
        cursor += (Vertical ? child->GetExtent().Y : child->GetExtent().X) + step;
    }
}

void CUIWidgetLayout::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    Spacing = element.getFloatAttribute("spacing", 0.0f);
    Vertical = element.getBoolAttribute("vertical", false);
    EqualSpacing = element.getBoolAttribute("equal_spacing", false);
    Padding = element.getFloatAttribute("padding", Padding);
    Grid = element.getBoolAttribute("grid", Grid);
    const CString& align = element.getStringAttribute("align", CString::EmptyString);
    if (!align.empty())
        Align = CEnumClass_EUIPositionMode::GetEnumFromString(align);
}

void CUIWidgetLayout::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    element.setAttribute("spacing", Spacing);
    element.setAttribute("vertical", Vertical);
    element.setAttribute("equal_spacing", EqualSpacing);
    element.setAttribute("padding", Padding);
    element.setAttribute("grid", Grid);
    element.setAttribute("align", CEnumClass_EUIPositionMode::GetString(Align));
}
