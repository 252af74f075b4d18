#pragma once
// Base of every widget: a node of a screen's widget tree with its placement, components, appearance and the
// show/close state machine. A widget owns its children and its components; the children list holds weak pointers so
// that a child deleted elsewhere leaves an empty slot instead of a dangling one.
//
// [SECTION] Placement enumerations
// [SECTION] CUIWidget

#include "framework/UI/UIEnumClass.h"
#include "framework/UI/UIMaterial.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/core/Interface_Scriptable.h"
#include "framework/core/ObjectBase.h"
#include "framework/core/PropertyOwner.h"
#include "framework/math/Box.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <memory>
#include <vector>

class CFile;
class CMatrix4;
class CGraphicsObject_PrimitiveListBase;
class CSceneGraph;

// [SECTION] Placement enumerations

enum EUIUnits
{
    EUIUnits_px = 0,
    EUIUnits_rpx = 1,
    EUIUnits_Percent = 2,
    EUIUnits_dip = 3,
    EUIUnits_Plus = 4,
    EUIUnits_PercentPercent = 5
};

enum EUISizeMode
{
    EUISizeMode_Normal = 0,
    EUISizeMode_FitX = 1,
    EUISizeMode_FitY = 2
};

enum EUIPositionMode
{
    EUIPositionMode_Centered = 0,
    EUIPositionMode_Top = 1,
    EUIPositionMode_Left = 2,
    EUIPositionMode_Right = 3,
    EUIPositionMode_Bottom = 4,
    EUIPositionMode_FullLeft = 5,
    EUIPositionMode_FullRight = 6,
    EUIPositionMode_FullTop = 7,
    EUIPositionMode_FullBottom = 8
};

DECLARE_UI_ENUM_CLASS(EUIUnits, 6)
DECLARE_UI_ENUM_CLASS(EUISizeMode, 3)
DECLARE_UI_ENUM_CLASS(EUIPositionMode, 9)

// [SECTION] CUIWidget

class CUIWidget : public CObjectBase, public CInterface_Scriptable, public CPropertyOwner
{
public:
    DECLARE_OBJECT_CLASS()

    // The object name is a fresh one of the plain object counter; the widget name is apart.
    explicit CUIWidget(const CString& widgetName);
    explicit CUIWidget(const CIndexedString& widgetName) : CUIWidget(widgetName.GetString()) {}
    // Copies the settings, the material and every child; the copy has no parent, screen or components.
    CUIWidget(const CUIWidget& other);
    CUIWidget& operator=(const CUIWidget&) = delete;
    // Destroys the children still listed, then the rest.
    ~CUIWidget() override;

    // A new widget of the same class with the same settings and copies of the children; the caller owns it.
    virtual CUIWidget* CloneWidget() const { return new CUIWidget(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    // Lifecycle.
    virtual void Update(float dt);
    virtual void UpdateTransitionState(float dt);
    virtual void UpdateTransitionIn(float) { TransitionState = EWidgetTransitionState_Shown; }
    virtual void UpdateTransitionOut(float) { TransitionState = EWidgetTransitionState_Closed; }
    // The point is in the parent's space; components may move the hit area.
    virtual bool IsPointWithin(const C2DVector& point) const;
    // Changes a shared material for every user: widgets draw without depth.
    virtual void SetMaterial(CResourceObject_Material* material);

    // Pointer events.
    virtual bool OnMouseDown(const CUIMouseEvent& event);
    virtual bool OnMouseUp(const CUIMouseEvent& event);
    virtual bool OnMouseEnter() { return false; }
    virtual bool OnMouseExit(const CUIMouseEvent&) { return false; }
    virtual bool OnMouseDrag(const CUIMouseEvent& event);
    virtual bool OnMouseDoubleClick(const CUIMouseEvent&) { return false; }
    // Passed on up the parent chain.
    virtual void OnChildMouseDown(const CUIMouseEvent& event, CUIWidget& child);
    virtual void OnChildMouseUp(const CUIMouseEvent& event, CUIWidget& child);
    virtual void OnChildMouseDrag(const CUIMouseEvent& event, CUIWidget& child);
    virtual bool OnUIInput(const CInputEvent&) { return false; }
    // Every component is asked; true when any answered true.
    virtual bool OnWidgetDropped(CUIWidget* widget, const C2DVector& position);
    virtual bool OnWidgetDragOverEnter(CUIWidget* widget, const C2DVector& position);
    virtual bool OnWidgetDragOverExit(CUIWidget* widget, const C2DVector& position);

    virtual bool WantsInput() const { return ReceivesInput; }
    virtual bool WantsFocus() const { return WantsFocusFlag; }
    virtual void OnGainedFocus() {}
    virtual void OnLostFocus() {}
    virtual void OnSceneChanged() {}
    virtual void OnResize() {}
    virtual void OnMove() {}
    // A null graph is the game's scene graph.
    virtual void Show(CSceneGraph* sceneGraph);
    // Takes the widget's drawing and its children's out of their scene graph: a screen that has closed or hidden
    // out keeps its last quads, which an owner that holds it for the next showing would otherwise leave on screen.
    // Show puts them back.
    void LeaveSceneGraph();
    virtual void OnShow() {}
    virtual void OnClose() {}
    virtual void OnClosed();
    virtual void OnTransitionedIn() {}
    virtual void OnTransitionedOut() {}
    virtual C2DVector DragThreshold() const { return C2DVector(5.0f, 5.0f); }
    virtual bool CanDragInto() const { return false; }
    // The script of the first component of exactly the script component class.
    CScript* GetScript() const override;
    virtual void OnSetEnabled(bool) {}

    // Tree. A negative index appends; a non-negative one inserts before that position (or appends past the end).
    void AddChild(CUIWidget* child, int index);
    // At once: erased from the list, nothing else changes. Otherwise queued for the next Update.
    void RemoveChild(CUIWidget& child, bool immediately);
    // Null for an index past the last child.
    CUIWidget* GetChild(unsigned int index) const;
    unsigned int GetNumChildren() const { return static_cast<unsigned int>(Children.size()); }
    // Depth first, pre-order; the name compares byte for byte. With enabledOnly a disabled child and its subtree
    // are passed over.
    CUIWidget* GetChildByName(const CString& name, bool recursive, bool enabledOnly) const;
    CUIWidget* GetParent() const { return Parent.Get(); }
    // Whether the parent's children list holds this widget (a removed child keeps its parent link).
    bool IsListedByParent() const;
    CUIScreen* GetScreen() const { return Screen.Get(); }

    // Components: the widget keeps each one alive.
    void AddComponent(CUIWidgetComponent& component);
    // Exact class only: a derived component does not match its base.
    CUIWidgetComponent* GetComponent(const CClass& record) const;
    void GetComponents(const CClass& record, std::vector<CUIWidgetComponent*>& out) const;
    unsigned int GetNumComponents() const { return static_cast<unsigned int>(Components.size()); }
    // Whether the frame's update calls out (to a component or a child), which may free the widget.
    bool MayBeFreedByUpdate() const { return !Components.empty() || !Children.empty(); }

    // Appearance.
    void SetColor(const CColor& color);
    const CColor& GetColor() const { return Color; }
    CResourceObject_Material* GetMaterial() const { return Material.Get(); }
    // The UI material's settings when the material is exactly a UI material, else the plain defaults.
    EImageFitMode GetImageFitMode(const CResourceObject_Material* material) const;
    void SetImageFitMode(EImageFitMode) {}
    const CUVBounds& GetUVBounds(const CResourceObject_Material* material) const;
    const CNineGridData& GetNineGridData() const;
    // A copy of the scene graph's default material, blended, with the file's texture on stage 0; the caller owns it.
    // Null without a default material.
    static CResourceObject_Material* CreateSimpleMaterial(const CFile& file);
    void EnableClipChildren(bool clip) { ClipsChildren = clip; }
    bool GetClipsChildren() const { return ClipsChildren; }

    // Visibility: hiding a widget hides its subtree; showing it again restores each descendant by its own flag.
    void SetVisible(bool visible);
    void InternalSetVisible(bool visible);
    bool IsVisible() const { return Visible; }
    // Whoever changes the flag calls OnSetEnabled afterwards.
    void SetEnabled(bool enabled) { Enabled = enabled; }
    bool IsEnabled() const { return Enabled; }

    // Placement, in UI units of the parent's space.
    void SetPosition(const C2DVector& position);
    void SetExtent(const C2DVector& extent);
    void SetBounds(const C2DVector& position, const C2DVector& extent);
    void SetBounds(float x, float y, float width, float height);
    void SetBounds(const C2DBox& box);
    void InternalSetBounds(const C2DBox& box);
    void SetBoundsRelative(float left, float top, float right, float bottom);
    void SetBoundsInset(float left, float right, float top, float bottom);
    void SetExtentUnits(EUIUnits x, EUIUnits y);
    void SetPositionUnits(EUIUnits x, EUIUnits y)
    {
        PositionUnitsX = x;
        PositionUnitsY = y;
    }
    void SetAlign(EUIPositionMode x, EUIPositionMode y)
    {
        AlignX = x;
        AlignY = y;
    }
    void SetSizeMode(EUISizeMode mode) { SizeMode = mode; }
    void SetPositionRelative(const C2DVector& fraction);
    void MovePosition(const C2DVector& delta);
    // Links the screen and places the subtree again.
    void SetScene(CUIScreen* screen);
    void SceneChanged();
    C2DVector GetScreenRelativePosition() const;
    C2DVector TransformSizeForMode(const C2DVector& extent) const;
    C2DVector TransformPositionForMode(const C2DVector& position, const C2DVector& size) const;

    const C2DBox& GetBounds() const { return Bounds; }
    C2DVector GetPosition() const { return Bounds.Min; }
    C2DVector GetExtent() const { return Bounds.Size; }
    const C2DVector& GetRequestedPosition() const { return RequestedPosition; }
    const C2DVector& GetRequestedExtent() const { return RequestedExtent; }
    EUIUnits GetPositionUnitsX() const { return PositionUnitsX; }
    EUIUnits GetPositionUnitsY() const { return PositionUnitsY; }
    EUIUnits GetExtentUnitsX() const { return ExtentUnitsX; }
    EUIUnits GetExtentUnitsY() const { return ExtentUnitsY; }
    EUIPositionMode GetAlignX() const { return AlignX; }
    EUIPositionMode GetAlignY() const { return AlignY; }
    EUISizeMode GetSizeMode() const { return SizeMode; }

    // Hit tests; the point is in the parent's space.
    void GetWidgetsAtPosition(const C2DVector& point, std::vector<CUIWidget*>& out);
    CUIWidget* GetWidgetAtPosition(const C2DVector& point, bool mustWantInput);

    // Lifecycle.
    void Close();
    // The state of the subtree: a widget still waits for the children and components that are transitioning.
    EWidgetTransitionState GetTransitionState() const;
    EWidgetTransitionState GetOwnTransitionState() const { return TransitionState; }
    void SetTransitionState(EWidgetTransitionState state) { TransitionState = state; }
    float GetAge() const { return Age; }
    float GetLifetime() const { return Lifetime; }
    void SetLifetime(float lifetime) { Lifetime = lifetime; }

    // Render data: works out this widget's settings under its parent's, places its list and rebuilds its quads only
    // when something beyond position changed, then does the same for the visible children, each in a depth slice
    // below the range this widget was given. The clip boxes are in screen UI units.
    void RecursiveBuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& parent,
                                  std::vector<C2DBox>& clips);
    // Fills the list with this widget's quads, relative to the list's position; hides the list without a texture.
    virtual void BuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& settings,
                                 const CWidgetRenderSettings& parent);
    const CWidgetRenderSettings& GetPreviousRenderSettings() const { return PreviousRenderSettings; }
    // Made at the first rotation and kept from then on; null before.
    const CMatrix4* GetRotationMatrix() const { return RotationMatrix.get(); }

    const CString& GetWidgetName() const { return WidgetName; }
    void SetWidgetName(const CString& name) { WidgetName = name; }
    CGraphicsObject_PrimitiveListBase* GetPrimitiveList() const;

    CIndexedString TransitionType;
    bool ReceivesInput = false;
    bool WantsFocusFlag = false;
    bool Draggable = false;
    bool SaveChildren = true;
    bool InitiallyClosed = false;
    bool RenderDirty = true;
    bool DraggedSinceDown = false;
    bool NotSaved = false;
    bool Paused = false;
    bool DoAnalytics = false;
    bool RemoveOnClose = false;
    EImageFitMode ImageFit = EImageFitMode_NineGrid;
    float ZBias = 0.0f;

protected:
    // The material as it is, without the flat-drawing depth settings SetMaterial gives it.
    void AssignMaterial(CResourceObject_Material* material) { Material = material; }

private:
    // The requested values become the two corners' box, taken as the bounds without conversion.
    void SetBoundsFromCorners(const C2DVector& nearCorner, const C2DVector& farCorner);

    C2DBox Bounds;
    C2DVector RequestedPosition;
    C2DVector RequestedExtent;
    CString WidgetName;
    CSmartPointer<CResourceObject_Material> Material;
    CColor Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    EWidgetTransitionState TransitionState = EWidgetTransitionState_None;
    EUIPositionMode AlignX = EUIPositionMode_Left;
    EUIPositionMode AlignY = EUIPositionMode_Top;
    EUISizeMode SizeMode = EUISizeMode_Normal;
    EUIUnits PositionUnitsX = EUIUnits_px;
    EUIUnits PositionUnitsY = EUIUnits_px;
    EUIUnits ExtentUnitsX = EUIUnits_px;
    EUIUnits ExtentUnitsY = EUIUnits_px;
    std::vector<CWeakPointer<CUIWidget>> Children;
    std::vector<CWeakPointer<CUIWidget>> RemovalQueue;
    CWeakPointer<CUIScreen> Screen;
    CWeakPointer<CUIWidget> Parent;
    bool Visible = true;
    bool Enabled = true;
    bool ClipsChildren = false;
    std::vector<CSmartPointer<CUIWidgetComponent>> Components;
    CSmartPointer<CGraphicsObject_PrimitiveListBase> PrimitiveList;
    float Lifetime = -1.0f;
    float Age = 0.0f;
    CWidgetRenderSettings PreviousRenderSettings;
    std::unique_ptr<CMatrix4> RotationMatrix;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidget)
