/*
 * Runs the base of the UI tree: a widget turns its requested position and extent into a placed box
 * relative to its parent and keeps its quads in a primitive list of its own. Scene changes,
 * showing, updating and closing pass from a widget to its components and children. The render pass
 * lets components alter a copy of the settings, rebuilds the quads when their shape changed, then
 * descends. Children sit in weak pointers, yet a parent deletes those it still lists. Callbacks
 * may change the lists or free the widget, so the walks find their place again and report when the
 * owner is gone.
 */
#include "framework/UI/UIWidget.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/core/ClassManager.h"
#include "framework/core/EnumText.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidget, &Class_CObjectBase, return new CUIWidget(CString("unnamed"));)

// [SECTION] Name tables

namespace
{
// These texts are what WriteToXML stores and ReadFromXML looks up, so renaming one changes the
// meaning of layouts already saved.
const CString UnitsNames[] = {"px", "rpx", "%", "dip", "+", "%%"};
const CString SizeModeNames[] = {"Normal", "FitX", "FitY"};
const CString PositionModeNames[] = {"centered", "top",        "left",     "right",      "bottom",
                                     "full_left", "full_right", "full_top", "full_bottom"};
} // namespace

IMPLEMENT_UI_ENUM_CLASS(EUIUnits, UnitsNames)
IMPLEMENT_UI_ENUM_CLASS(EUISizeMode, SizeModeNames)
IMPLEMENT_UI_ENUM_CLASS(EUIPositionMode, PositionModeNames)

// [SECTION] Construction and ownership

namespace
{
CGraphicsObject_PrimitiveListBase* NewWidgetPrimitiveList()
{
    // The unique name is provisional: Show renames the list after the widget.
    auto* list = new CGraphicsObject_PrimitiveList(Class_CGraphicsObject_PrimitiveList.GetUniqueObjectName());
    list->SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_UI"), CIndexedString::NoNumber));
    // Quads stay between frames and are replaced only when the widget is rebuilt.
    list->ClearAfterRender = false;
    return list;
}

// A box spanning position and position + size; a negative size swaps the ends.
C2DBox BoxOf(const C2DVector& position, const C2DVector& size)
{
    // Adding both corners lets the box sort them: position (10, 10) with size (-4, 2) spans 6 to
    // 10 across and 10 to 12 down.
    C2DBox box;
    box += position;
    box += position + size;
    return box;
}

// Compares the class record itself, so a class derived from CUIMaterial does not pass and is drawn
// with the defaults. The callers rely on a true result for their static casts; null gives false.
bool IsExactlyUIMaterial(const CResourceObject_Material* material)
{
    return material && &material->GetClass() == &Class_CUIMaterial;
}

// A removed child is no longer its parent's; the UI manager keeps it from leaking.
void HandRemovedWidgetToTheManager(CUIWidget& widget)
{
    if (CUIManager* manager = CGameFramework::StaticGetUIManager())
        manager->KeepRemovedWidget(widget);
}
} // namespace

// The object name is generated and unique, while the widget name is the caller's and may repeat
// among widgets; GetChildByName searches by the latter.
CUIWidget::CUIWidget(const CString& widgetName)
    : CObjectBase(Class_CObjectBase.GetUniqueObjectName()), WidgetName(widgetName),
      PrimitiveList(NewWidgetPrimitiveList())
{
}

// The copy starts detached: parent, screen, age, transition state, queued removals and components
// are not carried over, and it gets a primitive list of its own, as a shared one would be moved
// and cleared by both widgets. A new member that should survive CloneWidget has to be added to
// this list.
CUIWidget::CUIWidget(const CUIWidget& other)
    : CObjectBase(other), CInterface_Scriptable(other), CPropertyOwner(), TransitionType(other.TransitionType),
      ReceivesInput(other.ReceivesInput), WantsFocusFlag(other.WantsFocusFlag), Draggable(other.Draggable),
      SaveChildren(other.SaveChildren), InitiallyClosed(other.InitiallyClosed), NotSaved(other.NotSaved),
      DoAnalytics(other.DoAnalytics), RemoveOnClose(other.RemoveOnClose), ImageFit(other.ImageFit), ZBias(other.ZBias),
      Bounds(other.Bounds), RequestedPosition(other.RequestedPosition), RequestedExtent(other.RequestedExtent),
      WidgetName(other.WidgetName), Material(other.Material), Color(other.Color), AlignX(other.AlignX),
      AlignY(other.AlignY), SizeMode(other.SizeMode), PositionUnitsX(other.PositionUnitsX),
      PositionUnitsY(other.PositionUnitsY), ExtentUnitsX(other.ExtentUnitsX), ExtentUnitsY(other.ExtentUnitsY),
      Visible(other.Visible), Enabled(other.Enabled), ClipsChildren(other.ClipsChildren),
      PrimitiveList(NewWidgetPrimitiveList()), Lifetime(other.Lifetime)
{
    // The copy takes a fresh object name; its widget name stays equal to the original's.
    SetName(Class_CObjectBase.GetUniqueObjectName());
    // CloneWidget is virtual, so each child keeps its own class, and the call recurses through the
    // subtree. Slots whose child was destroyed are left out, so an index in the copy can be lower
    // than in the original.
    for (const CWeakPointer<CUIWidget>& child : other.Children)
        if (child)
            AddChild(child->CloneWidget(), -1);
}

// The children go first, while this widget's other members are still in place for anything their
// destructors reach through the parent pointer. The drawing list and the components follow, both
// of which others may still hold.
CUIWidget::~CUIWidget()
{
    // Each listed child is taken out of its slot first, so nothing reached from its destructor finds it listed.
    for (CWeakPointer<CUIWidget>& slot : Children)
    {
        CUIWidget* child = slot.Get();
        if (!child)
            continue;
        slot = nullptr;
        // Anyone else holding it lets go without deleting it a second time.
        child->ReleaseOwners();
        delete child;
    }
    // The list may outlive the widget in a scene graph: it must not keep the matrix that goes with it.
    if (PrimitiveList)
        PrimitiveList->CustomTransform = nullptr;
    PrimitiveList = nullptr;
    // A component may be held elsewhere and live on, so it is told to forget its owner before this
    // widget's hold is dropped.
    for (const CSmartPointer<CUIWidgetComponent>& component : Components)
        if (component)
            component->ForgetOwner();
    Components.clear();
    Parent = nullptr;
    Screen = nullptr;
    RemovalQueue.clear();
    Children.clear();
    Material = nullptr;
}

CGraphicsObject_PrimitiveListBase* CUIWidget::GetPrimitiveList() const
{
    return PrimitiveList.Get();
}

// [SECTION] Tree and components

void CUIWidget::AddChild(CUIWidget* child, int index)
{
    if (!child)
        return;
    // A negative index or one past the last child appends: with three children, -1 and 3 both add
    // at the end, while 1 inserts before the second. Later children are drawn after earlier ones
    // and are hit first.
    if (index < 0 || static_cast<size_t>(index) >= Children.size())
        Children.emplace_back(child);
    else
        Children.emplace(Children.begin() + index, child);
    // The parent must be set before the scene: SetScene resolves the child's extent and position
    // again, and percentages and alignments are measured against the parent's extent.
    child->Parent = this;
    child->SetScene(Screen.Get());
    // A child joining a widget that is already in a scene graph is shown at once; otherwise it
    // waits for this widget's Show.
    if (CSceneGraph* graph = PrimitiveList->SceneGraph)
        child->Show(graph);
}

void CUIWidget::RemoveChild(CUIWidget& child, bool immediately)
{
    // The queue is emptied at the end of this widget's Update, which makes this the form to use
    // while the child list may be walked. That path also takes the child's list out of its scene
    // graph and resets its transition state.
    if (!immediately)
    {
        RemovalQueue.emplace_back(&child);
        return;
    }
    for (auto it = Children.begin(); it != Children.end(); ++it)
        if (it->Get() == &child)
        {
            // Erased before it is handed over, so the manager already sees a widget its parent
            // does not list. The child's parent pointer is left as it is.
            Children.erase(it);
            HandRemovedWidgetToTheManager(child);
            return;
        }
}

// Removal does not clear a child's parent pointer, so having a parent proves nothing by itself;
// the parent's list is what decides.
bool CUIWidget::IsListedByParent() const
{
    const CUIWidget* parent = Parent.Get();
    if (!parent)
        return false;
    for (const CWeakPointer<CUIWidget>& slot : parent->Children)
        if (slot.Get() == this)
            return true;
    return false;
}

CUIWidget* CUIWidget::GetChild(unsigned int index) const
{
    return index < Children.size() ? Children[index].Get() : nullptr;
}

// Searches depth first, in child order: with recursion on, a match deep inside the first child is
// returned before a second child that matches directly. With enabledOnly, a disabled child is
// passed over together with its subtree. Null when nothing matches.
CUIWidget* CUIWidget::GetChildByName(const CString& name, bool recursive, bool enabledOnly) const
{
    for (const CWeakPointer<CUIWidget>& slot : Children)
    {
        const CUIWidget* child = slot.Get();
        if (!child || (enabledOnly && !child->Enabled))
            continue;
        if (child->WidgetName.length() == name.length() && child->WidgetName.compare(name, false) == 0)
            return slot.Get();
        if (recursive)
            if (CUIWidget* found = child->GetChildByName(name, true, enabledOnly))
                return found;
    }
    return nullptr;
}

void CUIWidget::AddComponent(CUIWidgetComponent& component)
{
    // Listed before it learns its owner, so the component can already be found through
    // GetComponent from within SetOwner.
    Components.emplace_back(&component);
    component.SetOwner(this);
}

// Matches the exact class, so a component of a derived class is not found; of several matches the
// one added first is returned.
CUIWidgetComponent* CUIWidget::GetComponent(const CClass& record) const
{
    for (const CSmartPointer<CUIWidgetComponent>& component : Components)
        if (component && &component->GetClass() == &record)
            return component.Get();
    return nullptr;
}

void CUIWidget::GetComponents(const CClass& record, std::vector<CUIWidgetComponent*>& out) const
{
    for (const CSmartPointer<CUIWidgetComponent>& component : Components)
        if (component && &component->GetClass() == &record)
            out.push_back(component.Get());
}

CScript* CUIWidget::GetScript() const
{
    // The cast holds because GetComponent compares the exact class record.
    auto* script = static_cast<CUIWidgetComponent_Script*>(GetComponent(Class_CUIWidgetComponent_Script));
    return script ? script->GetScript() : nullptr;
}

// [SECTION] Pointer events

bool CUIWidget::OnMouseDown(const CUIMouseEvent& event)
{
    // A new press begins without a drag; OnMouseDrag sets the flag, and OnMouseUp clears it once
    // the ancestors have had a chance to read it.
    DraggedSinceDown = false;
    if (CUIWidget* parent = Parent.Get())
        parent->OnChildMouseDown(event, *this);
    return true;
}

bool CUIWidget::OnMouseUp(const CUIMouseEvent& event)
{
    // The parent reads the drag flag, and its press handler may free this widget (a list rebuilt from its own item).
    CWeakPointer<CUIWidget> self(this);
    if (CUIWidget* parent = Parent.Get())
        parent->OnChildMouseUp(event, *this);
    if (self)
        DraggedSinceDown = false;
    return true;
}

bool CUIWidget::OnMouseDrag(const CUIMouseEvent& event)
{
    DraggedSinceDown = true;
    if (CUIWidget* parent = Parent.Get())
        parent->OnChildMouseDrag(event, *this);
    return true;
}

// Passes the event up with the child that was pressed, not with this widget, so an ancestor
// overriding this learns which descendant it came from. An override that does not call the base
// ends the climb.
void CUIWidget::OnChildMouseDown(const CUIMouseEvent& event, CUIWidget& child)
{
    if (CUIWidget* parent = Parent.Get())
        parent->OnChildMouseDown(event, child);
}

void CUIWidget::OnChildMouseUp(const CUIMouseEvent& event, CUIWidget& child)
{
    if (CUIWidget* parent = Parent.Get())
        parent->OnChildMouseUp(event, child);
}

void CUIWidget::OnChildMouseDrag(const CUIMouseEvent& event, CUIWidget& child)
{
    if (CUIWidget* parent = Parent.Get())
        parent->OnChildMouseDrag(event, child);
}

namespace
{
// Every component is asked, even after one has answered true. A copy of the list survives a component that
// detaches others.
template <class Call>
bool AskEveryComponent(const std::vector<CSmartPointer<CUIWidgetComponent>>& components, Call call)
{
    std::vector<CSmartPointer<CUIWidgetComponent>> held(components.begin(), components.end());
    bool any = false;
    for (const CSmartPointer<CUIWidgetComponent>& component : held)
        if (component && call(*component))
            any = true;
    return any;
}
} // namespace

bool CUIWidget::OnWidgetDropped(CUIWidget* widget, const C2DVector& position)
{
    return AskEveryComponent(Components, [&](CUIWidgetComponent& c) { return c.OnWidgetDropped(widget, position); });
}

bool CUIWidget::OnWidgetDragOverEnter(CUIWidget* widget, const C2DVector& position)
{
    return AskEveryComponent(Components,
                             [&](CUIWidgetComponent& c) { return c.OnWidgetDragOverEnter(widget, position); });
}

bool CUIWidget::OnWidgetDragOverExit(CUIWidget* widget, const C2DVector& position)
{
    return AskEveryComponent(Components,
                             [&](CUIWidgetComponent& c) { return c.OnWidgetDragOverExit(widget, position); });
}

// [SECTION] Appearance and visibility

void CUIWidget::SetColor(const CColor& color)
{
    Color = color;
    RenderDirty = true;
}

void CUIWidget::SetMaterial(CResourceObject_Material* material)
{
    // No dirty mark is needed here: the next render pass compares the material with the previous
    // one and rebuilds when it differs.
    Material = material;
    if (!material)
        return;
    // Without depth test and depth write, what is drawn later covers what came earlier. This
    // alters the material object itself, so others that draw with the same object get these
    // settings too.
    for (unsigned int pass = 0; pass < material->GetNumRenderPasses(); ++pass)
    {
        material->EnableDepthWrite(false, pass);
        material->SetDepthTestFunction(RSZTEST_Always, pass);
    }
}

// The mode comes from the material; the widget's own ImageFit has no say here. Materials of
// another class, and null, stretch.
EImageFitMode CUIWidget::GetImageFitMode(const CResourceObject_Material* material) const
{
    return IsExactlyUIMaterial(material) ? static_cast<const CUIMaterial*>(material)->FitMode : EImageFitMode_Stretch;
}

const CUVBounds& CUIWidget::GetUVBounds(const CResourceObject_Material* material) const
{
    // Static because a reference is returned: the default bounds must outlive the call.
    static const CUVBounds Whole;
    return IsExactlyUIMaterial(material) ? static_cast<const CUIMaterial*>(material)->UV : Whole;
}

// Reads the widget's own material rather than the one in the render settings, which a component
// may have replaced.
const CNineGridData& CUIWidget::GetNineGridData() const
{
    return IsExactlyUIMaterial(Material.Get()) ? static_cast<const CUIMaterial*>(Material.Get())->NineGrid
                                               : CUIMaterial::DefaultNineGrid;
}

CResourceObject_Material* CUIWidget::CreateSimpleMaterial(const CFile& file)
{
    const CResourceObject_Material* defaults = CSceneGraph::GetDefaultMaterial();
    if (!defaults)
        return nullptr;
    // Copied, so setting the texture and shader leaves the scene graph's default material as it
    // was.
    auto* material = new CResourceObject_Material(*defaults);
    material->SetTexture(static_cast<CResourceObject_Texture*>(
                             CResourceObject::ResourceManager.GetResource(file, Class_CResourceObject_Texture, false)),
                         0, 0);
    material->SetBlendedShader("resources/Shaders/Default_Unlit_FogOff.shd");
    return material;
}

void CUIWidget::SetVisible(bool visible)
{
    Visible = visible;
    InternalSetVisible(visible);
}

void CUIWidget::InternalSetVisible(bool visible)
{
    // The children's own Visible flags are not changed, only what their lists show. A child hidden
    // by itself therefore stays hidden when its parent is shown again, and hiding the parent does
    // not make it forget that it was visible.
    PrimitiveList->Visible = visible && Visible;
    for (const CWeakPointer<CUIWidget>& child : Children)
        if (child)
            child->InternalSetVisible(visible);
}

// [SECTION] Placement

namespace
{
// Render pixels and density-independent pixels of one axis; the value unchanged without a screen or while the
// screen has no render size.
float ApplyScreenUnits(float value, EUIUnits unit, const CUIScreen* screen, int axis)
{
    if (!screen || (unit != EUIUnits_rpx && unit != EUIUnits_dip))
        return value;
    const float render = axis == 0 ? screen->GetRenderResolution().X : screen->GetRenderResolution().Y;
    if (render == 0.0f)
        return value;
    const float target = axis == 0 ? screen->GetTargetResolution().X : screen->GetTargetResolution().Y;
    const float scale = axis == 0 ? screen->GetTargetScale().X : screen->GetTargetScale().Y;
    // Target units per render pixel. With a target of 1000 on 2000 render pixels and a scale of 1
    // this is 0.5, so 100 rpx become 50 units; as dip on a 320 DPI display the same 100 are
    // doubled and come to 100 units.
    const float rpx = target / render * scale;
    if (unit == EUIUnits_rpx)
        return value * rpx;
    return value * rpx * (static_cast<float>(CPlatform::GetScreenDPI()) / 160.0f);
}
} // namespace

C2DVector CUIWidget::TransformSizeForMode(const C2DVector& extent) const
{
    // Fitting comes first and the units are applied to its result, so the pixel and dip factors
    // also act on a fitted size. Without a parent, neither fitting nor the parent-relative units
    // have an effect.
    C2DVector size = extent;
    const CUIWidget* parent = Parent.Get();
    const CUIScreen* screen = Screen.Get();
    const C2DVector parentExtent = parent ? parent->GetExtent() : C2DVector();
    if (parent)
    {
        // A zero requested extent on the divided axis keeps the other axis as requested.
        if (SizeMode == EUISizeMode_FitX)
        {
            // Takes the parent's width and keeps the proportions: a requested 100 by 50 in a
            // parent 300 wide becomes 300 by 150 in px units.
            size.X = parentExtent.X;
            if (extent.X != 0.0f)
                size.Y = extent.Y * (parentExtent.X / extent.X);
        }
        else if (SizeMode == EUISizeMode_FitY)
        {
            size.Y = parentExtent.Y;
            if (extent.Y != 0.0f)
                size.X = extent.X * (parentExtent.Y / extent.Y);
        }
    }
    // Percentages are fractions, not hundredths: in a parent 300 wide, 0.5 gives 150. Plus adds to
    // the parent's size, so -20 gives 280 and leaves a margin. For sizes both percent units do the
    // same.
    auto apply = [&](float value, EUIUnits units, float parentSize, int axis) {
        if (units == EUIUnits_Percent || units == EUIUnits_PercentPercent)
            return parent ? value * parentSize : value;
        if (units == EUIUnits_Plus)
            return parent ? value + parentSize : value;
        return ApplyScreenUnits(value, units, screen, axis);
    };
    size.X = apply(size.X, ExtentUnitsX, parentExtent.X, 0);
    size.Y = apply(size.Y, ExtentUnitsY, parentExtent.Y, 1);
    return size;
}

C2DVector CUIWidget::TransformPositionForMode(const C2DVector& position, const C2DVector& size) const
{
    // Units are resolved first and the alignment is applied to the result. The size passed in must
    // already be resolved, as centred, right and bottom alignments subtract it.
    C2DVector p = position;
    const CUIWidget* parent = Parent.Get();
    const CUIScreen* screen = Screen.Get();
    const C2DVector parentExtent = parent ? parent->GetExtent() : C2DVector();
    const C2DVector target = screen ? screen->GetTargetResolution() : C2DVector();
    const C2DVector scale = screen ? screen->GetTargetScale() : C2DVector();
    const C2DVector offset = screen ? screen->GetTargetOffset() : C2DVector();
    // "+" and "%%" leave a position as it is.
    auto units = [&](float value, EUIUnits unit, float parentSize, int axis) {
        if (unit == EUIUnits_Percent)
            return parent ? value * parentSize : value;
        return ApplyScreenUnits(value, unit, screen, axis);
    };
    p.X = units(p.X, PositionUnitsX, parentExtent.X, 0);
    p.Y = units(p.Y, PositionUnitsY, parentExtent.Y, 1);
    // Alignment is measured against the parent, so a widget without one keeps its position with
    // only the units applied.
    if (!parent)
        return p;

    // The full modes reach the display's physical edge only when the parent is the screen.
    const bool parentIsScreen = parent->GetClass().IsA(Class_CUIScreen);
    // The offset is a fraction of the target resolution; multiplied by resolution and scale it
    // becomes the distance from the screen widget's border to the display's edge in target units.
    const float edgeX = parentIsScreen && screen ? offset.X * target.X * scale.X : 0.0f;
    const float edgeY = parentIsScreen && screen ? offset.Y * target.Y * scale.Y : 0.0f;
    switch (AlignX)
    {
    case EUIPositionMode_Centered:
        // Centring ignores the requested position altogether.
        p.X = parentExtent.X * 0.5f - size.X * 0.5f;
        break;
    case EUIPositionMode_Right:
        // The position counts inwards from the right edge: in a parent 300 wide, a widget 100 wide
        // at 10 is placed at 190. The full-right mode with an edge of 20 would put it at 210.
        p.X = parentExtent.X - size.X - p.X;
        break;
    case EUIPositionMode_FullLeft:
        p.X = p.X - edgeX;
        break;
    case EUIPositionMode_FullRight:
        p.X = parentExtent.X - size.X - p.X + edgeX;
        break;
    // Left, and the modes meant for the other axis, leave the value as it is.
    default:
        break;
    }
    // Mirrors the horizontal cases: at the bottom of a parent 200 high, a widget 40 high at 10 is
    // placed at 150.
    switch (AlignY)
    {
    case EUIPositionMode_Centered:
        p.Y = parentExtent.Y * 0.5f - size.Y * 0.5f;
        break;
    case EUIPositionMode_Bottom:
        p.Y = parentExtent.Y - size.Y - p.Y;
        break;
    case EUIPositionMode_FullTop:
        p.Y = p.Y - edgeY;
        break;
    case EUIPositionMode_FullBottom:
        p.Y = parentExtent.Y - size.Y - p.Y + edgeY;
        break;
    default:
        break;
    }
    return p;
}

void CUIWidget::SetPosition(const C2DVector& position)
{
    // The request is kept next to the placed box, so SetScene can resolve it again for another
    // screen or parent size, and WriteToXML can store it.
    RequestedPosition = position;
    // The size now placed is used; the requested extent is not resolved again here.
    const C2DVector size = Bounds.Size;
    const C2DVector placed = TransformPositionForMode(position, size);
    Bounds = BoxOf(placed, size);
    // A move does not mark the quads dirty: they are relative to the list's position, which the
    // render pass sets anew from the bounds.
    OnMove();
}

void CUIWidget::SetExtent(const C2DVector& extent)
{
    // The position is resolved again along with the size, because a centred, right or bottom
    // aligned widget moves when its size changes.
    RequestedExtent = extent;
    const C2DVector size = TransformSizeForMode(extent);
    InternalSetBounds(BoxOf(TransformPositionForMode(RequestedPosition, size), size));
}

void CUIWidget::SetBounds(const C2DVector& position, const C2DVector& extent)
{
    // Stored before SetExtent, which resolves both, so the size and move callbacks run once with
    // the final box.
    RequestedPosition = position;
    SetExtent(extent);
}

void CUIWidget::SetBounds(float x, float y, float width, float height)
{
    SetBounds(C2DVector(x, y), C2DVector(width, height));
}

void CUIWidget::SetBounds(const C2DBox& box)
{
    // The box is taken as already placed, without units or alignment.
    RequestedPosition = box.Min;
    InternalSetBounds(box);
}

void CUIWidget::InternalSetBounds(const C2DBox& box)
{
    // Stored before the callbacks, so OnResize and OnMove read the new box.
    Bounds = box;
    OnResize();
    OnMove();
    RenderDirty = true;
}

void CUIWidget::SetBoundsFromCorners(const C2DVector& nearCorner, const C2DVector& farCorner)
{
    // The corners are final for now, without units or alignment, but they are kept as the request,
    // and a later SetScene puts that request through both.
    RequestedPosition = nearCorner;
    RequestedExtent = farCorner - nearCorner;
    InternalSetBounds(BoxOf(nearCorner, farCorner - nearCorner));
}

void CUIWidget::SetBoundsRelative(float left, float top, float right, float bottom)
{
    if (const CUIWidget* parent = Parent.Get())
    {
        // The values are fractions of the parent's extent, each measured inwards from its own
        // edge: in a parent of 200 by 100, left 0.1, top 0.1, right 0.25 and bottom 0.1 span (20,
        // 10) to (150, 90). Without a parent nothing changes.
        const C2DVector extent = parent->GetExtent();
        SetBoundsFromCorners(C2DVector(left * extent.X, top * extent.Y),
                             C2DVector(extent.X - right * extent.X, extent.Y - bottom * extent.Y));
    }
}

// The distances are in the parent's units, and the order is left, right, top, bottom, unlike
// SetBoundsRelative, which takes top second.
void CUIWidget::SetBoundsInset(float left, float right, float top, float bottom)
{
    if (const CUIWidget* parent = Parent.Get())
    {
        const C2DVector extent = parent->GetExtent();
        SetBoundsFromCorners(C2DVector(left, top), C2DVector(extent.X - right, extent.Y - bottom));
    }
}

void CUIWidget::SetExtentUnits(EUIUnits x, EUIUnits y)
{
    if (x == ExtentUnitsX && y == ExtentUnitsY)
        return;
    ExtentUnitsX = x;
    ExtentUnitsY = y;
    // Resolves the requested extent in the new units at the present corner. Alignment is not
    // applied here, so a right-aligned widget grows to the right until its position is next
    // resolved.
    InternalSetBounds(BoxOf(Bounds.Min, TransformSizeForMode(RequestedExtent)));
    OnResize();
}

void CUIWidget::SetPositionRelative(const C2DVector& fraction)
{
    const CUIWidget* parent = Parent.Get();
    if (!parent)
        return;
    // Changes the placed box but not the requested position, so the next SetExtent or SetScene
    // puts the widget back where it was requested.
    Bounds = BoxOf(fraction * parent->GetExtent(), Bounds.Size);
    OnMove();
}

void CUIWidget::MovePosition(const C2DVector& delta)
{
    // Moves the placed box only; as with SetPositionRelative, the requested position stays and
    // takes over when it is next resolved.
    Bounds = BoxOf(Bounds.Min + delta, Bounds.Size);
    OnMove();
}

namespace
{
// Where a walk goes on after running the entry at index: past that entry, wherever it stands now; where it stood when
// it has left the list (what followed it moved up).
template <class List, class Object>
size_t IndexAfter(const List& list, size_t index, const Object* ran)
{
    if (index < list.size() && list[index].Get() == ran)
        return index + 1;
    // In A, B, C with B run at index 1: if the call removed A, B is found at 0 and the walk goes
    // on at 1 with C. If it removed B itself, nothing is found and index 1 already holds C.
    if (ran)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].Get() == ran)
                return i + 1;
    return index;
}

// A child as a walk holds it: by address only, as a weak pointer costs a registration per call. A freed child is
// still told apart, as its slot in the list is nulled or gone.
struct SChildEntry
{
    explicit SChildEntry(CUIWidget* child) : Child(child) {}
    CUIWidget* Get() const { return Child; }
    explicit operator bool() const { return Child != nullptr; }
    CUIWidget& operator*() const { return *Child; }
    CUIWidget* Child;
};

// Calls each entry of a widget's component or child list by index, holding each component while it runs: a frame's
// walk takes no block. A call may change the list or free the widget that owns it: the walk finds its place again by
// the entry it ran, makes no more calls than the list had entries (entries added meanwhile wait for the next walk),
// and stops once the owner is gone. False when it is.
template <class Held, class List, class Call>
bool WalkLiveList(const CWeakPointer<CUIWidget>& owner, const List& list, Call call)
{
    size_t calls = list.size();
    for (size_t i = 0; calls > 0 && i < list.size();)
    {
        // For components this is an owning pointer, so one that is taken off the widget during its
        // own call still exists when the call returns.
        Held entry(list[i].Get());
        // Empty slots are stepped over without using up one of the counted calls.
        if (!entry)
        {
            ++i;
            continue;
        }
        call(*entry);
        --calls;
        // Checked before the list is touched again, as the list is a member of the owner and is
        // gone with it.
        if (!owner)
            return false;
        i = IndexAfter(list, i, entry.Get());
    }
    return true;
}
} // namespace

void CUIWidget::SetScene(CUIScreen* screen)
{
    // The order matters: the screen supplies the pixel units, the extent must be known before the
    // position is aligned, and this widget must have its size before its children measure
    // themselves against it.
    Screen = screen;
    SetExtent(RequestedExtent);
    SetPosition(RequestedPosition);
    OnSceneChanged();
    // Walked in place rather than copied: a screen sets its scene again each time it is shown.
    if (!MayBeFreedByUpdate())
        return;
    const CWeakPointer<CUIWidget> self(this);
    // The children are walked only if no component freed the widget, since their list would be
    // gone as well.
    if (WalkLiveList<CSmartPointer<CUIWidgetComponent>>(
            self, Components, [](CUIWidgetComponent& component) { component.OnSceneChanged(); }))
        WalkLiveList<SChildEntry>(self, Children, [screen](CUIWidget& child) { child.SetScene(screen); });
}

void CUIWidget::SceneChanged()
{
    RenderDirty = true;
    OnSceneChanged();
}

C2DVector CUIWidget::GetScreenRelativePosition() const
{
    // Adds up the placed positions from this widget to the root, its own included. Shifts that
    // components make while rendering are not part of the sum.
    C2DVector position;
    for (const CUIWidget* widget = this; widget; widget = widget->Parent.Get())
        position += widget->GetPosition();
    return position;
}

bool CUIWidget::IsPointWithin(const C2DVector& point) const
{
    // Asks the components as the render pass does, so a box they move or resize is hit where it is
    // drawn. The point is in the parent's coordinates, and the borders count as inside.
    CWidgetRenderSettings settings;
    settings.Material = Material.Get();
    settings.Box = C3DBox(C3DVector(Bounds.Min.X, Bounds.Min.Y, 0.0f), C3DVector(Bounds.Max.X, Bounds.Max.Y, 0.0f));
    settings.Color = Color;
    for (const CSmartPointer<CUIWidgetComponent>& component : Components)
        if (component)
            component->ProcessRenderData(settings);
    return settings.Box.Min.X <= point.X && point.X <= settings.Box.Max.X && settings.Box.Min.Y <= point.Y &&
           point.Y <= settings.Box.Max.Y;
}

void CUIWidget::GetWidgetsAtPosition(const C2DVector& point, std::vector<CUIWidget*>& out)
{
    // Children take points relative to this widget's corner. They are walked last to first, so the
    // list comes out front to back with this widget after its descendants. A child is asked even
    // when the point lies outside this widget.
    const C2DVector local = point - GetPosition();
    for (size_t i = Children.size(); i-- > 0;)
        if (CUIWidget* child = Children[i].Get())
            if (child->Visible)
                child->GetWidgetsAtPosition(local, out);
    if (IsPointWithin(point))
        out.push_back(this);
}

// Returns the frontmost hit, descendants before the widget itself. The flag matters only for the
// widget the call is made on: children are asked with true, so a descendant that does not want
// input lets the point through to what is behind it.
CUIWidget* CUIWidget::GetWidgetAtPosition(const C2DVector& point, bool mustWantInput)
{
    const C2DVector local = point - GetPosition();
    for (size_t i = Children.size(); i-- > 0;)
        if (CUIWidget* child = Children[i].Get())
            if (child->Visible)
                if (CUIWidget* hit = child->GetWidgetAtPosition(local, true))
                    return hit;
    if (IsPointWithin(point) && (!mustWantInput || WantsInput()))
        return this;
    return nullptr;
}

// [SECTION] Lifecycle

void CUIWidget::Show(CSceneGraph* sceneGraph)
{
    // A widget already shown or on its way in is left alone, so repeated calls do not run the
    // callbacks again.
    if (TransitionState == EWidgetTransitionState_TransitioningIn || TransitionState == EWidgetTransitionState_Shown)
        return;
    if (!sceneGraph)
        sceneGraph = CGameFramework::StaticGetSceneGraph();
    RenderDirty = true;
    PrimitiveList->SetName(CIndexedString(WidgetName, CIndexedString::NoNumber));
    // The list is added only if it is not in this graph yet, as a widget that was closed and is
    // shown again may still be there.
    if (sceneGraph && PrimitiveList->SceneGraph != sceneGraph)
        sceneGraph->AddGraphicsObject(*PrimitiveList);
    // Set before the callback, so a Show called from within OnShow returns at once.
    TransitionState = EWidgetTransitionState_TransitioningIn;
    OnShow();
    // A callback may add or remove children and components, or drop this widget: the lists are walked in place, so
    // showing a screen again takes no block.
    if (!MayBeFreedByUpdate())
        return;
    const CWeakPointer<CUIWidget> self(this);
    // Children come before components, the reverse of Close. Children marked as initially closed
    // stay out until they are shown by a call of their own.
    if (WalkLiveList<SChildEntry>(self, Children, [sceneGraph](CUIWidget& child) {
            if (!child.InitiallyClosed)
                child.Show(sceneGraph);
        }))
        WalkLiveList<CSmartPointer<CUIWidgetComponent>>(self, Components,
                                                        [](CUIWidgetComponent& component) { component.Show(); });
}

// Takes the drawing lists of the whole subtree out without callbacks and without touching
// transition states. Show does nothing on a widget still marked as shown, so this alone does not
// prepare it for being shown again.
void CUIWidget::LeaveSceneGraph()
{
    if (CSceneGraph* graph = PrimitiveList ? PrimitiveList->SceneGraph : nullptr)
        graph->RemoveGraphicsObject(*PrimitiveList);
    for (const CWeakPointer<CUIWidget>& child : Children)
        if (CUIWidget* widget = child.Get())
            widget->LeaveSceneGraph();
}

void CUIWidget::Close()
{
    if (TransitionState == EWidgetTransitionState_TransitioningOut || TransitionState == EWidgetTransitionState_Closed)
        return;
    // This only begins the closing; UpdateTransitionState carries it on from frame to frame. Set
    // before OnClose, so a nested Close returns at once.
    TransitionState = EWidgetTransitionState_TransitioningOut;
    OnClose();
    if (!MayBeFreedByUpdate())
        return;
    const CWeakPointer<CUIWidget> self(this);
    if (WalkLiveList<CSmartPointer<CUIWidgetComponent>>(self, Components,
                                                        [](CUIWidgetComponent& component) { component.Close(); }))
        WalkLiveList<SChildEntry>(self, Children, [](CUIWidget& child) { child.Close(); });
}

void CUIWidget::UpdateTransitionState(float dt)
{
    // Only a component or a child can free the widget; a leaf spares the weak pointer's registration.
    CWeakPointer<CUIWidget> self(MayBeFreedByUpdate() ? this : nullptr);
    if (!self)
    {
        if (TransitionState == EWidgetTransitionState_TransitioningIn)
            UpdateTransitionIn(dt);
        else if (TransitionState == EWidgetTransitionState_TransitioningOut)
            UpdateTransitionOut(dt);
        return;
    }
    // One branch runs per call: a widget whose way in is turned into a way out during this step
    // starts on the latter in the next call.
    if (TransitionState == EWidgetTransitionState_TransitioningIn)
        UpdateTransitionIn(dt);
    else if (TransitionState == EWidgetTransitionState_TransitioningOut)
        UpdateTransitionOut(dt);
    if (!self ||
        !WalkLiveList<CSmartPointer<CUIWidgetComponent>>(
            self, Components, [dt](CUIWidgetComponent& component) { component.UpdateTransitionState(dt); }))
        return;
    WalkLiveList<SChildEntry>(self, Children, [dt](CUIWidget& child) { child.UpdateTransitionState(dt); });
}

// Answers for the subtree, not just for this widget, since children and components may take longer
// over their transitions. The stored state is not changed.
EWidgetTransitionState CUIWidget::GetTransitionState() const
{
    switch (TransitionState)
    {
    case EWidgetTransitionState_None:
    case EWidgetTransitionState_TransitioningIn:
    case EWidgetTransitionState_TransitioningOut:
        return TransitionState;
    // A widget that is closed itself but has a child still fading out reports the fade, so whoever
    // waits for Closed does not cut it short.
    case EWidgetTransitionState_Closed:
        for (const CWeakPointer<CUIWidget>& child : Children)
            if (child && child->GetTransitionState() == EWidgetTransitionState_TransitioningOut)
                return EWidgetTransitionState_TransitioningOut;
        for (const CSmartPointer<CUIWidgetComponent>& component : Components)
            if (component && component->GetTransitionState() == EWidgetTransitionState_TransitioningOut)
                return EWidgetTransitionState_TransitioningOut;
        return EWidgetTransitionState_Closed;
    // The same for the way in. Children marked as initially closed are passed over.
    default:
        for (const CWeakPointer<CUIWidget>& child : Children)
            if (child && !child->InitiallyClosed &&
                child->GetTransitionState() == EWidgetTransitionState_TransitioningIn)
                return EWidgetTransitionState_TransitioningIn;
        for (const CSmartPointer<CUIWidgetComponent>& component : Components)
            if (component && component->GetTransitionState() == EWidgetTransitionState_TransitioningIn)
                return EWidgetTransitionState_TransitioningIn;
        return EWidgetTransitionState_Shown;
    }
}

void CUIWidget::OnClosed()
{
    // A child closed for good may take itself out of this list as it hears of it.
    if (MayBeFreedByUpdate())
    {
        const CWeakPointer<CUIWidget> self(this);
        if (!WalkLiveList<CSmartPointer<CUIWidgetComponent>>(
                self, Components, [](CUIWidgetComponent& component) { component.OnClosed(); }) ||
            !WalkLiveList<SChildEntry>(self, Children, [](CUIWidget& child) { child.OnClosed(); }))
            return;
    }
    // Queued rather than removed at once, because this often runs inside the parent's own walk
    // over its children. The parent's next emptying of its queue takes the widget out.
    if (RemoveOnClose)
        if (CUIWidget* parent = Parent.Get())
            parent->RemoveChild(*this, false);
}

void CUIWidget::Update(float dt)
{
    // Pausing stops the ageing and the updates of components and children, but not the removals
    // further down.
    if (!Paused)
    {
        Age += dt;
        if (MayBeFreedByUpdate())
        {
            CWeakPointer<CUIWidget> self(this);
            if (!WalkLiveList<CSmartPointer<CUIWidgetComponent>>(
                    self, Components, [dt](CUIWidgetComponent& component) { component.Update(dt); }) ||
                !WalkLiveList<SChildEntry>(self, Children, [dt](CUIWidget& child) { child.Update(dt); }))
                return;
        }
        // Zero or a negative lifetime means no limit. Setting it to -1 before closing makes this
        // happen once, since the age keeps growing past it.
        if (Lifetime > 0.0f && Lifetime < Age)
        {
            Lifetime = -1.0f;
            Close();
        }
    }

    // Last queued first. An entry whose widget is no longer a child (removed already, queued twice, destroyed) is
    // dropped without any other effect.
    while (!RemovalQueue.empty())
    {
        // Read before the entry is popped; the pointer is null if the widget was destroyed while
        // it waited.
        CUIWidget* queued = RemovalQueue.back().Get();
        RemovalQueue.pop_back();
        if (!queued)
            continue;
        for (auto it = Children.begin(); it != Children.end(); ++it)
        {
            if (it->Get() != queued)
                continue;
            if (CSceneGraph* graph = queued->PrimitiveList->SceneGraph)
                graph->RemoveGraphicsObject(*queued->PrimitiveList);
            // Back to the initial state, so the widget can be shown again if it is added
            // elsewhere; Show would return early on one still marked as shown.
            queued->TransitionState = EWidgetTransitionState_None;
            // The erase invalidates the iterator, so the search must end with the break below.
            Children.erase(it);
            HandRemovedWidgetToTheManager(*queued);
            break;
        }
    }
}

// [SECTION] Render data

namespace
{
bool Differs(float a, float b, float threshold)
{
    // Written as "not less than", so a NaN counts as a difference and leads to a rebuild.
    return !(std::fabs(a - b) < threshold);
}

// Whether the quads built from the settings could look different from those of the previous ones; a move alone
// does not count.
bool ShapeChanged(const CWidgetRenderSettings& now, const CWidgetRenderSettings& before)
{
    // One step of an 8-bit colour channel is about 0.0039 and so exceeds the colour threshold;
    // smaller differences between two passes do not rebuild.
    const float box = 0.0001f, colour = 0.001f;
    return now.ForceRebuild || now.Material != before.Material || Differs(now.Box.Size.X, before.Box.Size.X, box) ||
           Differs(now.Box.Size.Y, before.Box.Size.Y, box) || Differs(now.Box.Size.Z, before.Box.Size.Z, box) ||
           Differs(now.Color.r, before.Color.r, colour) || Differs(now.Color.g, before.Color.g, colour) ||
           Differs(now.Color.b, before.Color.b, colour) || Differs(now.Color.a, before.Color.a, colour) ||
           Differs(now.UVOffset.X, before.UVOffset.X, box) || Differs(now.UVOffset.Y, before.UVOffset.Y, box) ||
           Differs(now.Rotation, before.Rotation, colour);
}

C3DBox ForRendering(const CUIScreen* screen, const C3DBox& box)
{
    return screen ? screen->TransformBoundsForRendering(box) : box;
}

// Render pixels per unit of the render target on one axis; 0 without a render size.
float RenderPixels(const CUIScreen* screen, int axis)
{
    if (!screen)
        return 0.0f;
    return axis == 0 ? screen->GetRenderResolution().X : screen->GetRenderResolution().Y;
}

// One quad from (x0, y0) to (x1, y1) relative to the list's position, corners and texture coordinates in the same
// order around it.
void AddCell(CGraphicsObject_PrimitiveListBase& list, CResourceObject_Material& material, float x0, float y0,
             float x1, float y1, float u0, float v0, float u1, float v1, const CColor& colour)
{
    const CQuadPrimitive quad(C3DVector(x0, y0, 0.0f), C3DVector(x0, y1, 0.0f), C3DVector(x1, y1, 0.0f),
                              C3DVector(x1, y0, 0.0f), colour, colour, colour, colour, C2DVector(u0, v0),
                              C2DVector(u0, v1), C2DVector(u1, v1), C2DVector(u1, v0));
    list.AddQuadPrimitive(quad, material);
}

float SafeRatio(float a, float b)
{
    // A missing texture or render size reaches the callers as 0; the ratio is then 0 instead of
    // infinite.
    return b != 0.0f ? a / b : 0.0f;
}
} // namespace

void CUIWidget::RecursiveBuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& parent,
                                         std::vector<C2DBox>& clips)
{
    CWidgetRenderSettings settings;
    settings.Material = Material.Get();
    // The parent's box comes with the changes its components made, so what moves a parent also
    // moves its children. Adding the corner turns this widget's relative bounds into positions on
    // the screen's target.
    const C3DVector origin(parent.Box.Min.X, parent.Box.Min.Y, 0.0f);
    settings.Box = C3DBox(origin + C3DVector(Bounds.Min.X, Bounds.Min.Y, parent.Box.Min.Z),
                          origin + C3DVector(Bounds.Max.X, Bounds.Max.Y, parent.Box.Max.Z));
    // The widget itself is flat, at the parent's lower depth; Min.Z and Max.Z still hold the range
    // from which the children get their share.
    settings.Box.Size.Z = 0.0f;
    settings.Box.Centre.Z = parent.Box.Min.Z;
    settings.Color = Color;
    const float depthRange = std::fabs(parent.Box.Max.Z - parent.Box.Min.Z);

    // By index, each one held while it runs: a frame's pass takes no memory, and a component that changes the list
    // leaves the walk on the live one.
    for (size_t i = 0; i < Components.size(); ++i)
    {
        CSmartPointer<CUIWidgetComponent> component = Components[i];
        if (component)
            component->ProcessRenderData(settings);
    }

    if (ShapeChanged(settings, PreviousRenderSettings))
        RenderDirty = true;
    PreviousRenderSettings = settings;

    const CUIScreen* screen = Screen.Get();
    const C3DBox placed = ForRendering(screen, settings.Box);
    // Set in each pass, whether or not the quads are rebuilt: the quads are relative to it, so a
    // moving widget costs no rebuild.
    list.Position = placed.Min;
    if (CSceneGraph* graph = list.SceneGraph)
        graph->UpdateTransform(list);

    // Made at the first real rotation and kept from then on, so a widget turned back to 0 gets an
    // unturned matrix in place of its last turn.
    if (!RotationMatrix && std::fabs(settings.Rotation) > 0.0001f)
        RotationMatrix.reset(new CMatrix4());
    if (RotationMatrix)
    {
        const C3DVector half((placed.Max.X - placed.Min.X) * 0.5f, (placed.Max.Y - placed.Min.Y) * 0.5f, 0.0f);
        const float renderX = RenderPixels(screen, 0), renderY = RenderPixels(screen, 1);
        // The screen's aspect keeps a turned quad square in pixels.
        const float aspect = renderX > 0.0f && renderY > 0.0f ? renderX / renderY : 1.0f;
        // At 1600 by 800 the aspect is 2, and a box 0.1 wide and 0.2 high is 160 pixels square.
        // Stretching x by 2 makes it 0.2 by 0.2, the turn happens there, and dividing by 2
        // afterwards returns to screen fractions. The factors read from left to right: centre on
        // the origin, stretch, turn, undo the stretch, move to the place.
        const float c = std::cos(settings.Rotation), s = std::sin(settings.Rotation);
        const CMatrix4 turn(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        *RotationMatrix = CMatrix4::TranslationMatrix(C3DVector() - half) *
                          CMatrix4::ScaleMatrix(C3DVector(aspect, 1.0f, 1.0f)) * turn *
                          CMatrix4::ScaleMatrix(C3DVector(1.0f / aspect, 1.0f, 1.0f)) *
                          CMatrix4::TranslationMatrix(placed.Min + half);
        list.CustomTransform = RotationMatrix.get();
        list.CullingEnabled = false;
    }

    if (clips.empty())
        list.UseCustomScissorBox = false;
    else
    {
        // The boxes of the clipping ancestors are intersected: 0 to 100 and 50 to 150 leave 50 to
        // 100.
        C2DBox clip = clips.front();
        for (size_t i = 1; i < clips.size(); ++i)
        {
            clip.Min = C2DVector(std::max(clip.Min.X, clips[i].Min.X), std::max(clip.Min.Y, clips[i].Min.Y));
            clip.Max = C2DVector(std::min(clip.Max.X, clips[i].Max.X), std::min(clip.Max.Y, clips[i].Max.Y));
        }
        // Boxes that do not overlap leave nothing.
        if (clip.Max.X < clip.Min.X || clip.Max.Y < clip.Min.Y)
            clip.Max = clip.Min;
        // Min and Max were written directly, so a fresh box is grown from them to bring its size
        // in line.
        C2DBox ordered;
        ordered += clip.Min;
        ordered += clip.Max;
        list.SetCustomScissorBox(screen ? screen->Transform2DBoundsForRendering(ordered) : ordered);
        list.UseCustomScissorBox = true;
    }

    // The flag is cleared after the build, so marking the widget dirty from inside BuildRenderData
    // does not carry over to the next pass.
    if (RenderDirty)
    {
        list.ClearAllBuffers();
        BuildRenderData(list, settings, parent);
        RenderDirty = false;
    }

    // Remembered, because a child's component may switch the flag during the walk, and the push
    // and the pop must match.
    const bool clipping = ClipsChildren;
    if (clipping)
    {
        C2DBox own;
        own += C2DVector(settings.Box.Min.X, settings.Box.Min.Y);
        own += C2DVector(settings.Box.Max.X, settings.Box.Max.Y);
        // Pushed after this widget's own scissor box was set, so the box clips its descendants but
        // not the widget itself.
        clips.push_back(own);
    }
    // By index, re-reading the length: a child's components may add or remove children.
    const float slice = depthRange / static_cast<float>(Children.size() + 1);
    for (size_t i = 0; i < Children.size(); ++i)
    {
        CUIWidget* child = Children[i].Get();
        if (!child || !child->Visible)
            continue;
        // Each child gets a slice of the depth below the previous one. With a range of 0 to 1 and
        // three children a slice is 0.25, and they get -0.25 to 0, -0.5 to -0.25 and -0.75 to
        // -0.5. Hidden children are skipped with their subtree, though they count towards the size
        // of the slice.
        settings.Box.Min.Z -= slice;
        settings.Box.Max.Z = settings.Box.Min.Z + slice;
        child->RecursiveBuildRenderData(*child->PrimitiveList, settings, clips);
    }
    if (clipping && !clips.empty())
        clips.pop_back();
}

void CUIWidget::BuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& settings,
                                const CWidgetRenderSettings&)
{
    const CUIScreen* screen = Screen.Get();
    const C3DBox placed = ForRendering(screen, settings.Box);
    // Measured after the screen's transform, so these are fractions of the render size, in the
    // same space as the list's position.
    const float w = placed.Max.X - placed.Min.X, h = placed.Max.Y - placed.Min.Y;
    CResourceObject_Material* material = settings.Material;
    CResourceObject_Texture* texture = material ? material->GetTexture(0, 0) : nullptr;
    // Nothing can be drawn without a texture; a later build that has one switches the list on
    // again at the end.
    if (!texture)
    {
        list.Visible = false;
        return;
    }
    // The material's diffuse colour is baked into the quads, and the render pass does not watch
    // it: changing it on the same material shows only after the next rebuild.
    const CColor& diffuse = material->GetDiffuseColor(0);
    const CColor c(settings.Color.r * diffuse.r, settings.Color.g * diffuse.g, settings.Color.b * diffuse.b,
                   settings.Color.a * diffuse.a);
    const CUVBounds& uv = GetUVBounds(material);
    const float du = settings.UVOffset.X, dv = settings.UVOffset.Y;
    // Natural-size fits measure the texture of the widget's own material.
    const CResourceObject_Texture* own = Material ? Material->GetTexture(0, 0) : nullptr;
    const float texWidth = own ? static_cast<float>(own->GetWidth()) : 0.0f;
    const float texHeight = own ? static_cast<float>(own->GetHeight()) : 0.0f;
    // The size in render pixels; 0 without a screen, which makes the natural-size spans below
    // collapse to 0.
    const float wp = w * RenderPixels(screen, 0), hp = h * RenderPixels(screen, 1);
    switch (GetImageFitMode(material))
    {
    case EImageFitMode_Stretch:
        AddCell(list, *material, 0, 0, w, h, uv.Left + du, uv.Top + dv, uv.Right + du, uv.Bottom + dv, c);
        break;
    // One texel per render pixel, starting at the top left: a widget 200 pixels wide with a
    // texture of 100 covers a span of 2 in u.
    case EImageFitMode_None:
        AddCell(list, *material, 0, 0, w, h, uv.Left + du, uv.Top + dv, uv.Left + du + SafeRatio(wp, texWidth),
                uv.Top + dv + SafeRatio(hp, texHeight), c);
        break;
    // The same scale around the texture's middle: a span of 2 runs from -0.5 to 1.5. The
    // material's UV bounds are not used.
    case EImageFitMode_Centered:
    {
        // An offset widens the span on both sides rather than moving it.
        const float su = SafeRatio(wp, texWidth) + du, sv = SafeRatio(hp, texHeight) + dv;
        AddCell(list, *material, 0, 0, w, h, (1 - su) * 0.5f, (1 - sv) * 0.5f, (1 + su) * 0.5f, (1 + sv) * 0.5f, c);
        break;
    }
    default:
    {
        // Nine cells: the corners keep their size while the sides and the centre stretch. The
        // cells cover the whole texture, without the UV bounds or the offset.
        const CNineGridData& grid = GetNineGridData();
        const float tw = static_cast<float>(texture->GetWidth()), th = static_cast<float>(texture->GetHeight());
        const C2DVector target = screen ? screen->GetTargetResolution() : C2DVector(1.0f, 1.0f);
        const C2DVector scale = screen ? screen->GetTargetScale() : C2DVector(1.0f, 1.0f);
        const float renderX = RenderPixels(screen, 0), renderY = RenderPixels(screen, 1);
        // A border of 0 or more is in design units; a negative one means as many render pixels as
        // the border has texels. 20 units on a target of 1000 give 0.02, while 16 texels at 1600
        // render pixels give 0.01.
        auto border = [](float ui, int texels, float design, float render) {
            return ui >= 0.0f ? SafeRatio(ui, design) : SafeRatio(static_cast<float>(texels), render);
        };
        const float l = border(grid.UILeft, grid.Left, target.X * scale.X, renderX);
        const float r = border(grid.UIRight, grid.Right, target.X * scale.X, renderX);
        const float t = border(grid.UITop, grid.Top, target.Y * scale.Y, renderY);
        const float b = border(grid.UIBottom, grid.Bottom, target.Y * scale.Y, renderY);
        // The four cuts along each axis; cell n lies between cuts n and n + 1, in the widget as in
        // the texture.
        const float xs[4] = {0.0f, l, w - r, w}, ys[4] = {0.0f, t, h - b, h};
        // A left and a right border of 16 texels in a texture 64 wide cut it at 0.25 and 0.75.
        const float us[4] = {0.0f, SafeRatio(static_cast<float>(grid.Left), tw),
                             1.0f - SafeRatio(static_cast<float>(grid.Right), tw), 1.0f};
        const float vs[4] = {0.0f, SafeRatio(static_cast<float>(grid.Top), th),
                             1.0f - SafeRatio(static_cast<float>(grid.Bottom), th), 1.0f};
        auto cell = [&](int col, int row) {
            AddCell(list, *material, xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1],
                    vs[row + 1], c);
        };
        if (grid.CenterVisible)
            cell(1, 1);
        if (grid.SidesVisible)
        {
            cell(2, 1);
            cell(1, 2);
            cell(0, 1);
            cell(1, 0);
        }
        // The corners have no flag and are drawn even when the centre and the sides are switched
        // off.
        cell(0, 0);
        cell(2, 0);
        cell(0, 2);
        cell(2, 2);
        break;
    }
    }
    list.Visible = Visible;
}

// [SECTION] XML

void CUIWidget::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    // Applied as the very last step: right, bottom and centred alignments need the final size, and
    // the Extent element may come after Position. Without a Position element the present position
    // is requested again.
    C2DVector pendingPosition = GetPosition();

    // A missing key keeps the present value, so reading over an existing widget changes just what
    // the element names.
    WidgetName = element.getStringAttribute("WidgetName", WidgetName);
    Lifetime = element.getFloatAttribute("lifetime", Lifetime);
    ClipsChildren = element.getBoolAttribute("ClipsChildren", ClipsChildren);
    DoAnalytics = element.getBoolAttribute("DoAnalytics", DoAnalytics);
    InitiallyClosed = element.getBoolAttribute("InitiallyClosed", InitiallyClosed);
    Draggable = element.getBoolAttribute("Draggable", Draggable);
    ReceivesInput = element.getBoolAttribute("ReceivesInput", ReceivesInput);
    // The element has no keys for these two; both follow from InitiallyClosed.
    Visible = !InitiallyClosed;
    Enabled = !InitiallyClosed;
    PrimitiveList->Visible = Visible;

    const CString platformName = CPlatform::GetPlatformName();
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        const bool isObject = child->hasTagName("object");
        const bool isComponent = child->hasTagName("component");
        if (isObject || isComponent)
        {
            // Case-sensitive: a platform list that does not name ours skips the element.
            const CString& platform = child->getStringAttribute("platform", CString::EmptyString);
            // An empty list admits any platform. The search is for a substring, so a platform
            // whose name is part of a listed longer name is admitted too.
            if (!platform.empty() && !std::strstr(platform.c_str(), platformName.c_str()))
                continue;
            const CString& className = child->getStringAttribute("class", CString::EmptyString);
            CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(className);
            if (!made)
                continue;
            if (isObject)
            {
                // The cast below depends on this check. An object that is not a widget has no
                // owner yet and is deleted here.
                if (made->GetClass().IsA(Class_CUIWidget))
                {
                    auto* widget = static_cast<CUIWidget*>(made);
                    // Read before it has a parent, so its parent-relative units do not act yet;
                    // AddChild then resolves its request against this widget.
                    widget->ReadFromXML(*child);
                    AddChild(widget, -1);
                }
                else
                    delete made;
            }
            else if (auto* component = dynamic_cast<CUIWidgetComponent*>(made))
            {
                // Added first, unlike a child widget, so the component already knows its owner
                // while it reads its keys.
                AddComponent(*component);
                component->ReadFromXML(*child);
            }
            else
                delete made;
        }
        else if (child->hasTagName("Position"))
        {
            // A missing unit goes back to px, whereas a missing alignment keeps the one in force.
            PositionUnitsX = CEnumClass_EUIUnits::GetEnumFromString(child->getStringAttribute("unitsx", "px"));
            PositionUnitsY = CEnumClass_EUIUnits::GetEnumFromString(child->getStringAttribute("unitsy", "px"));
            const CString& alignX = child->getStringAttribute("AlignX", CString::EmptyString);
            if (!alignX.empty())
                AlignX = CEnumClass_EUIPositionMode::GetEnumFromString(alignX);
            const CString& alignY = child->getStringAttribute("AlignY", CString::EmptyString);
            if (!alignY.empty())
                AlignY = CEnumClass_EUIPositionMode::GetEnumFromString(alignY);
            pendingPosition = C2DVector();
            CXmlUtil::ReadXML2DVector(pendingPosition, *child);
            ZBias = child->getFloatAttribute("z_bias", ZBias);
        }
        else if (child->hasTagName("Extent"))
        {
            ExtentUnitsX = CEnumClass_EUIUnits::GetEnumFromString(child->getStringAttribute("unitsx", "px"));
            ExtentUnitsY = CEnumClass_EUIUnits::GetEnumFromString(child->getStringAttribute("unitsy", "px"));
            const CString& sizeMode = child->getStringAttribute("SizeMode", CString::EmptyString);
            if (!sizeMode.empty())
                SizeMode = CEnumClass_EUISizeMode::GetEnumFromString(sizeMode);
            C2DVector extent = RequestedExtent;
            CXmlUtil::ReadXML2DVector(extent, *child);
            SetExtent(extent);
        }
        else if (child->hasTagName("Color"))
        {
            CColor color(0.0f, 0.0f, 0.0f, 1.0f);
            CXmlUtil::ReadXMLColor(color, *child);
            Color = color;
            RenderDirty = true;
        }
        else if (child->hasTagName("Material"))
        {
            // An element without a resource path clears the material.
            const CString& path = child->getStringAttribute("resource", CString::EmptyString);
            CResourceObject_Material* material = nullptr;
            if (!path.empty())
                material = dynamic_cast<CResourceObject_Material*>(CResourceObject::ResourceManager.GetResource(
                    CFile(path), Class_CResourceObject_Material, false));
            SetMaterial(material);
        }
    }
    SetPosition(pendingPosition);
}

void CUIWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    element.setAttribute("WidgetName", WidgetName);
    element.setAttribute("lifetime", Lifetime);
    element.setAttribute("ClipsChildren", ClipsChildren);
    element.setAttribute("DoAnalytics", DoAnalytics);
    element.setAttribute("InitiallyClosed", InitiallyClosed);
    element.setAttribute("Draggable", Draggable);
    element.setAttribute("ReceivesInput", ReceivesInput);

    // The requested values are written, not the placed ones, so a layout loaded on another screen
    // is resolved for that screen. The elements made here are handed to their parent element.
    auto* position = new CXmlElement(CString("Position"));
    position->setAttribute("x", RequestedPosition.X);
    position->setAttribute("y", RequestedPosition.Y);
    position->setAttribute("AlignX", CEnumClass_EUIPositionMode::GetString(AlignX));
    position->setAttribute("AlignY", CEnumClass_EUIPositionMode::GetString(AlignY));
    position->setAttribute("unitsx", CEnumClass_EUIUnits::GetString(PositionUnitsX));
    position->setAttribute("unitsy", CEnumClass_EUIUnits::GetString(PositionUnitsY));
    position->setAttribute("z_bias", ZBias);
    element.addChildElement(position);

    auto* extent = new CXmlElement(CString("Extent"));
    extent->setAttribute("x", RequestedExtent.X);
    extent->setAttribute("y", RequestedExtent.Y);
    extent->setAttribute("unitsx", CEnumClass_EUIUnits::GetString(ExtentUnitsX));
    extent->setAttribute("unitsy", CEnumClass_EUIUnits::GetString(ExtentUnitsY));
    extent->setAttribute("SizeMode", CEnumClass_EUISizeMode::GetString(SizeMode));
    element.addChildElement(extent);

    auto* color = new CXmlElement(CString("Color"));
    color->setAttribute("r", Color.r);
    color->setAttribute("g", Color.g);
    color->setAttribute("b", Color.b);
    color->setAttribute("a", Color.a);
    element.addChildElement(color);

    auto* material = new CXmlElement(CString("Material"));
    material->setAttribute("resource", Material ? Material->GetFileSource() : CFile::NonExistant);
    material->setAttribute("fitmode", ImageFitModeName(ImageFit));
    element.addChildElement(material);

    // Children marked NotSaved are left out one by one; components are written whatever
    // SaveChildren says.
    if (SaveChildren)
        for (const CWeakPointer<CUIWidget>& child : Children)
            if (child && !child->NotSaved)
                element.addChildElement(child->CreateObjectXMLElement("object", full));
    for (const CSmartPointer<CUIWidgetComponent>& component : Components)
        if (component)
            element.addChildElement(component->CreateObjectXMLElement("component", full));
}
