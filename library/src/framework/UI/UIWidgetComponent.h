#pragma once
// Behaviour attached to a widget (transitions, actions, scripts) with its own transition state, and the listener
// interfaces and pointer event of the UI.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/input/InputEvent.h"
#include "framework/math/Box.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

class CResourceObject_Material;
class CUIButton;
class CUIScreen;
class CUIToggleButton;
class CUIWidget;

// Shared by widgets, screens, widget components and the UI manager.
enum EWidgetTransitionState
{
    EWidgetTransitionState_None = 0,
    EWidgetTransitionState_TransitioningIn = 1,
    EWidgetTransitionState_Shown = 2,
    EWidgetTransitionState_TransitioningOut = 3,
    EWidgetTransitionState_Closed = 4
};

// What the render pass hands down the widget tree; components may change it.
struct CWidgetRenderSettings
{
    CResourceObject_Material* Material = nullptr;
    // UI units in x and y, the depth range in z.
    C3DBox Box;
    CColor Color;
    C2DVector UVOffset;
    bool ForceRebuild = false;
    float Rotation = 0.0f;
};

// One pointer event as widgets receive it.
struct CUIMouseEvent
{
    CUIMouseEvent(const C2DVector& position, const C2DVector& cursor, const CInputEvent& event, int pointer)
        : Position(position), CursorPosition(cursor), Event(event), PointerIndex(pointer)
    {
    }

    // In the UI units of the screen under the pointer.
    C2DVector Position;
    // 0 to 1 over the viewport.
    C2DVector CursorPosition;
    CInputEvent Event;
    // 0 to 3.
    int PointerIndex;
};

class CUIWidgetComponent : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Object names come from the plain object counter whatever the class.
    CUIWidgetComponent();
    ~CUIWidgetComponent() override;

    virtual void Update(float) {}
    virtual void ProcessRenderData(CWidgetRenderSettings&) {}
    virtual void OnShow() {}
    virtual void OnClose() {}
    virtual void OnClosed() {}
    virtual void OnSceneChanged() {}
    virtual void UpdateTransitionState(float dt);
    // The defaults finish at once, without OnTransitionStateChanged.
    virtual void UpdateTransitionIn(float) { TransitionState = EWidgetTransitionState_Shown; }
    virtual void UpdateTransitionOut(float) { TransitionState = EWidgetTransitionState_Closed; }
    virtual bool OnWidgetDropped(CUIWidget*, const C2DVector&) { return false; }
    virtual bool OnWidgetDragOverEnter(CUIWidget*, const C2DVector&) { return false; }
    virtual bool OnWidgetDragOverExit(CUIWidget*, const C2DVector&) { return false; }
    virtual void OnTransitionStateChanged() {}
    virtual void OnAddToWidget() {}

    // Links the widget (when it differs) and always calls OnAddToWidget.
    void SetOwner(CUIWidget* owner);
    CUIWidget* GetOwner() const;
    // Stores a different state and calls OnTransitionStateChanged; an equal state does nothing.
    void SetTransitionState(EWidgetTransitionState state);
    EWidgetTransitionState GetTransitionState() const { return TransitionState; }
    void Show();
    void Close();

private:
    friend class CUIWidget;
    // A widget being destroyed unlinks its components first, so none calls back into it as it goes.
    void ForgetOwner();

    CWeakPointer<CUIWidget> Owner;
    // A new component counts as still entering.
    EWidgetTransitionState TransitionState = EWidgetTransitionState_TransitioningIn;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent)

// Told by the UI manager of pointer events and screens; answers are not used. Not owned, never deleted through.
class CUIEventListener
{
public:
    virtual bool OnUIMouseDown(const CUIMouseEvent&, CUIWidget*) { return false; }
    virtual bool OnUIMouseUp(const CUIMouseEvent&, CUIWidget*) { return false; }
    virtual bool OnUIMouseDrag(const CUIMouseEvent&, CUIWidget*) { return false; }
    virtual bool OnUIMouseDoubleClick(const CUIMouseEvent&, CUIWidget*) { return false; }
    virtual void OnUIScreenShown(CUIScreen*, const CString&) {}
    virtual void OnUIScreenClosed(CUIScreen*, const CString&) {}
    virtual void OnUIVirtualKeyboardShown() {}
    virtual void OnUIVirtualKeyboardHidden() {}

protected:
    ~CUIEventListener() = default;
};

// Told by buttons. Not owned, never deleted through.
class CUIButtonListener
{
public:
    virtual void OnButtonDown(CUIButton&) {}
    virtual void OnButtonUp(CUIButton&) {}
    virtual void OnButtonPressCancel(CUIButton&) {}
    virtual void OnButtonPress(CUIButton&) {}
    virtual void OnButtonToggle(CUIToggleButton&) {}

protected:
    ~CUIButtonListener() = default;
};
