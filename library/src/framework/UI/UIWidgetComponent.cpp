/*
 * Runs a component's transition state and its weak link to the widget that holds it. Show and
 * Close store the new state before calling their own hook, and UpdateTransitionState does work
 * only while a transition in or out is under way.
 */
#include "framework/UI/UIWidgetComponent.h"

#include "framework/UI/UIWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent, &Class_CObjectBase, return new CUIWidgetComponent();)

CUIWidgetComponent::CUIWidgetComponent() : CObjectBase(Class_CObjectBase.GetUniqueObjectName()) {}

CUIWidgetComponent::~CUIWidgetComponent()
{
    Owner = nullptr;
}

void CUIWidgetComponent::UpdateTransitionState(float dt)
{
    if (TransitionState == EWidgetTransitionState_TransitioningIn)
        UpdateTransitionIn(dt);
    else if (TransitionState == EWidgetTransitionState_TransitioningOut)
        UpdateTransitionOut(dt);
}

void CUIWidgetComponent::SetOwner(CUIWidget* owner)
{
    if (owner != Owner.Get())
        Owner = owner;
    OnAddToWidget();
}

CUIWidget* CUIWidgetComponent::GetOwner() const
{
    return Owner.Get();
}

void CUIWidgetComponent::SetTransitionState(EWidgetTransitionState state)
{
    if (state == TransitionState)
        return;
    // Stored before the hook runs, so an override that reads GetTransitionState sees the new
    // state.
    TransitionState = state;
    OnTransitionStateChanged();
}

void CUIWidgetComponent::Show()
{
    // A new component already starts as TransitioningIn, so its first Show skips
    // OnTransitionStateChanged, yet OnShow still runs.
    SetTransitionState(EWidgetTransitionState_TransitioningIn);
    OnShow();
}

void CUIWidgetComponent::Close()
{
    SetTransitionState(EWidgetTransitionState_TransitioningOut);
    OnClose();
}

void CUIWidgetComponent::ForgetOwner()
{
    Owner = nullptr;
}
