/*
 * Puts texts before the player as boxes built from UI templates that the constructor requests.
 * Each public show method has NewBox log the text and build the screen, fills the box in, and
 * passes it to Show, which gives it to the UI manager or deletes it. The script function reaches
 * the component through the running game and picks the kind of box by number.
 */
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"

#include "framework/UI/UIDefaultInfoMessageBox.h"
#include "framework/UI/UIDefaultOkCancelBox.h"
#include "framework/UI/UIManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/Script.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"

// The class record is built by the central registration unit.

namespace
{
CResourceObject_ObjectTemplate* LoadTemplate(const char* path)
{
    // A resource of another type becomes null through the cast, just like one that is not found.
    return dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
}

int luaShowPlayerMessage(CScript* script)
{
    const CString text = script->GetStringArgument(0, false, CString::EmptyString);
    const int kind = script->GetIntArgument(1, true, 0);
    CGameFramework* game = CGameFramework::Game.Get();
    CGameComponent* component = nullptr;
    if (!game || !game->GetGameComponent(&component, Class_CGameComponent_PlayerInformationSystem))
        return 0;
    // The static cast holds because the lookup asked for exactly this class.
    auto* information = static_cast<CGameComponent_PlayerInformationSystem*>(component);
    // Kind 0 gives a message box and 1 an OK box; other numbers show nothing and log nothing.
    if (kind == 0)
        information->ShowPlayerMessage(text, 0);
    else if (kind == 1)
        information->ShowPlayerOkBox(text);
    return 0;
}

const ScriptFuncInfo PlayerInformationLuaFuncs[] = {{luaShowPlayerMessage, "ShowPlayerMessage"}, {nullptr, nullptr}};
} // namespace

CGameComponent_PlayerInformationSystem::CGameComponent_PlayerInformationSystem(const CIndexedString& name)
    : CGameComponent(name)
{
    OkBoxTemplate = LoadTemplate("~/UI/okbox.obx");
    OkCancelBoxTemplate = LoadTemplate("~/UI/okcancelbox.obx");
    MessageBoxTemplate = LoadTemplate("~/UI/messagebox.obx");
}

CGameComponent_PlayerInformationSystem::~CGameComponent_PlayerInformationSystem() = default;

CUIScreen* CGameComponent_PlayerInformationSystem::NewBox(const CString& text,
                                                          const CResourceObject_ObjectTemplate* boxTemplate,
                                                          const CClass& boxClass)
{
    // The text is the player's, never a format.
    CLogOutput::OutputString(text + "\n");
    return CUIManager::NewScreenFromTemplate(boxTemplate, boxClass);
}

// Takes the box over: without a UI manager it is deleted here, so callers must not touch it
// afterwards.
void CGameComponent_PlayerInformationSystem::Show(CUIScreen& box)
{
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->ShowScreen(box, CString(), -1, false);
    else
        delete &box;
}

void CGameComponent_PlayerInformationSystem::ShowPlayerMessage(const CString& text, unsigned int)
{
    // The static cast relies on the class passed to NewBox, so the two must be changed together. A
    // null result stays null and ends the call, with the text already logged.
    auto* box =
        static_cast<CUIDefaultInfoMessageBox*>(NewBox(text, MessageBoxTemplate.Get(), Class_CUIDefaultInfoMessageBox));
    if (!box)
        return;
    box->SetMessage(text);
    Show(*box);
}

void CGameComponent_PlayerInformationSystem::ShowPlayerOkBox(const CString& text)
{
    // Uses the same box class as the OK/cancel question, but another template and no callback.
    auto* box = static_cast<CUIDefaultOkCancelBox*>(NewBox(text, OkBoxTemplate.Get(), Class_CUIDefaultOkCancelBox));
    if (!box)
        return;
    box->SetMessage(text);
    Show(*box);
}

void CGameComponent_PlayerInformationSystem::ShowPlayerOkCancelBox(const CString& text, void (*callback)(bool, void*),
                                                                   void* userData, const CString& firstLabel,
                                                                   const CString& secondLabel)
{
    auto* box =
        static_cast<CUIDefaultOkCancelBox*>(NewBox(text, OkCancelBoxTemplate.Get(), Class_CUIDefaultOkCancelBox));
    if (!box)
        return;
    box->SetMessage(text);
    // Callback and labels are set before the box is shown, so it is complete when the player sees
    // it. The answer comes after this method has returned, so userData must still be valid then.
    box->SetCallback(callback, userData);
    box->SetButtonLabels(firstLabel, secondLabel);
    Show(*box);
}

void CGameComponent_PlayerInformationSystem::RegisterScriptFunctions(void*, CScript* script) const
{
    RegisterLuaFunctions(script);
}

void CGameComponent_PlayerInformationSystem::RegisterLuaFunctions(CScript* script)
{
    if (script)
        script->Register(PlayerInformationLuaFuncs);
}
