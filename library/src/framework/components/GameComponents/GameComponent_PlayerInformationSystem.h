#pragma once
// Tells the player something in a screen of its own: a message box, an OK box or an OK/cancel question whose answer
// comes back through a callback. Every message gets a fresh screen made from one of three UI templates and handed to
// the UI manager, which holds it until a button closes it. Exists only when the game description names it.

#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"

class CClass;
class CResourceObject_ObjectTemplate;
class CUIScreen;

class CGameComponent_PlayerInformationSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    // Requests the OK box, OK/cancel box and message box templates; one that does not load stays null.
    explicit CGameComponent_PlayerInformationSystem(const CIndexedString& name);
    ~CGameComponent_PlayerInformationSystem() override;

    // Each logs the text as it is, then shows a new box when its template is loaded and of the box class. The kind
    // of a message has no effect.
    virtual void ShowPlayerMessage(const CString& text, unsigned int kind);
    // Either button only closes it.
    virtual void ShowPlayerOkBox(const CString& text);
    // "Button1" answers true, "Button2" false; non-empty labels replace the template's on the two buttons.
    virtual void ShowPlayerOkCancelBox(const CString& text, void (*callback)(bool, void*), void* userData,
                                       const CString& firstLabel, const CString& secondLabel);

    // "ShowPlayerMessage".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    // The same for a game without the component, where the function does nothing.
    static void RegisterLuaFunctions(CScript* script);
    void RegisterScriptGlobals(void*, CScript*) const override {}

private:
    // Logs the text and makes the box, not shown yet; null when there is none to make.
    CUIScreen* NewBox(const CString& text, const CResourceObject_ObjectTemplate* boxTemplate, const CClass& boxClass);
    void Show(CUIScreen& box);

    CSmartPointer<CResourceObject_ObjectTemplate> MessageBoxTemplate;
    CSmartPointer<CResourceObject_ObjectTemplate> OkBoxTemplate;
    CSmartPointer<CResourceObject_ObjectTemplate> OkCancelBoxTemplate;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PlayerInformationSystem)
