#pragma once
// Registered and creatable by name already; what an interaction does, its messages and its widget template come
// with its subsystem. The interactable flag, the widget and the virtual entry points are here.

#include "framework/UI/UIWidget.h"
#include "framework/core/BaseString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

class CWorldObjectBase;

class CObjectComponent_PlayerInteraction : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_PlayerInteraction(const CIndexedString& name) : CObjectComponentBase(name) {}

    void SetInteractable(bool interactable) { Interactable = interactable; }
    bool IsInteractable() const { return Interactable; }
    // Whether that user may interact now.
    virtual bool IsInteractable(CWorldObjectBase* user) const
    {
        (void)user;
        return Interactable;
    }
    virtual void BeginInteraction(CWorldObjectBase* interactor) { (void)interactor; }
    virtual void EndInteraction(CWorldObjectBase* interactor) { (void)interactor; }
    virtual void DoInteraction(CWorldObjectBase* interactor) { (void)interactor; }
    virtual CString GetInteractionDescription(CWorldObjectBase* interactor) const
    {
        (void)interactor;
        return CString::EmptyString;
    }
    // Made from the "UIWidget" template when the component activates; null without one.
    CUIWidget* GetUIWidget() const { return UIWidget.Get(); }
    void SetUIWidget(CUIWidget* widget) { UIWidget = widget; }

private:
    bool Interactable = true;
    CSmartPointer<CUIWidget> UIWidget;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PlayerInteraction)
