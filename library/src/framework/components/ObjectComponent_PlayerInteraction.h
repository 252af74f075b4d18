#pragma once
// Makes its owner something another object can interact with: moves and animates the interactor, calls the owner's
// script, sends messages to listed objects and tells its listeners. Base of items, stores, containers and doors.

#include "framework/UI/UIWidget.h"
#include "framework/core/BaseString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CClass;
class CObjectComponent_PlayerInteraction;
class CResourceObject_ObjectTemplate;
class CWorldObjectBase;

// Told when an interaction begins and ends; either registered with the interaction or a component of the interactor.
class CPlayerInteractionListener
{
public:
    virtual void OnBeginInteraction(CObjectComponent_PlayerInteraction* interaction, CWorldObjectBase* interactor) = 0;
    virtual void OnEndInteraction(CObjectComponent_PlayerInteraction* interaction, CWorldObjectBase* interactor) = 0;

protected:
    ~CPlayerInteractionListener() = default;
};

class CObjectComponent_PlayerInteraction : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    // One object that gets a message of the class on every interaction.
    struct CMessageTarget
    {
        CSerializableSmartPointer<CWorldObjectBase> Target;
        const CClass* MessageClass = nullptr;
    };

    explicit CObjectComponent_PlayerInteraction(const CIndexedString& name);
    ~CObjectComponent_PlayerInteraction() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Makes the widget from its template, once.
    void OnActivate() override;

    // Repositions and animates the interactor, calls the script, sends the messages, tells the listeners. Neither the
    // interactable flag nor any distance is checked here: that is the callers' part.
    virtual void BeginInteraction(CWorldObjectBase* interactor);
    // Only the listeners.
    virtual void EndInteraction(CWorldObjectBase* interactor);
    virtual void DoInteraction(CWorldObjectBase* interactor);
    // The flag; the interactor is not consulted.
    virtual bool IsInteractable(CWorldObjectBase* interactor) const
    {
        (void)interactor;
        return Interactable;
    }
    virtual CString GetInteractionDescription(CWorldObjectBase* interactor) const
    {
        (void)interactor;
        return Description;
    }

    void SetInteractable(bool interactable) { Interactable = interactable; }
    bool IsInteractable() const { return Interactable; }
    // Once each, in registration order; not owned.
    void RegisterInteractionListener(CPlayerInteractionListener* listener);
    void UnregisterInteractionListener(CPlayerInteractionListener* listener);

    // Made from the "UIWidget" template when the component activates; null without one.
    CUIWidget* GetUIWidget() const { return UIWidget.Get(); }
    void SetUIWidget(CUIWidget* widget) { UIWidget = widget; }

    const std::vector<CMessageTarget>& GetMessageTargets() const { return MessageTargets; }
    const CString& GetDescription() const { return Description; }
    void SetDescription(const CString& description) { Description = description; }
    bool GetRepositionInteractor() const { return RepositionInteractor; }
    void SetRepositionInteractor(bool reposition) { RepositionInteractor = reposition; }
    float GetRepositionDistance() const { return RepositionDistance; }
    void SetRepositionDistance(float distance) { RepositionDistance = distance; }
    const CString& GetAnimationName() const { return AnimationName; }
    void SetAnimationName(const CString& name) { AnimationName = name; }

private:
    void RepositionAndTurn(CWorldObjectBase& interactor) const;
    void SendMessages() const;
    using ListenerCall = void (CPlayerInteractionListener::*)(CObjectComponent_PlayerInteraction*, CWorldObjectBase*);
    // The registered listeners, then the interactor's own listener components.
    void TellListeners(CWorldObjectBase* interactor, ListenerCall call);

    std::vector<CMessageTarget> MessageTargets;
    std::vector<CPlayerInteractionListener*> Listeners;
    bool Interactable = true;
    bool RepositionInteractor = false;
    float RepositionDistance = 150.0f;
    CString AnimationName;
    CString Description;
    CSmartPointer<CResourceObject_ObjectTemplate> UIWidgetTemplate;
    CSmartPointer<CUIWidget> UIWidget;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PlayerInteraction)
