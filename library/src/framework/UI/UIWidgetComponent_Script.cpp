#include "framework/UI/UIWidgetComponent_Script.h"

#include "framework/UI/UIButton.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/BasicScriptRegisterer.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/io/XmlElement.h"

#include <lua.hpp>

#include <algorithm>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_Script, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_Script();)

CUIWidgetComponent_Script::~CUIWidgetComponent_Script()
{
    CScript::Destroy(Script);
    Script = nullptr;
}

void CUIWidgetComponent_Script::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    Text = element.getAllSubText();
    CScript::Destroy(Script);
    Script = nullptr;
    if (Text.remove_surrounding_whitespace().empty())
        return;

    CResourceObject_Script source;
    source.SetText(const_cast<char*>(Text.c_str()), Text.length(), false);
    static CBasicScriptRegisterer registerer;
    Script = new CScript();
    CUIWidget* owner = GetOwner();
    const CString name = owner ? owner->GetWidgetName() : GetName().GetString();
    if (!Script->Open(&registerer, owner, source, name))
    {
        CScript::Destroy(Script);
        Script = nullptr;
        return;
    }
    SetWidgetGlobals();
}

void CUIWidgetComponent_Script::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    if (!Text.empty())
        element.addTextElement(Text);
}

void CUIWidgetComponent_Script::OnSceneChanged()
{
    SetWidgetGlobals();
}

void CUIWidgetComponent_Script::OnAddToWidget()
{
    CUIWidgetComponent::OnAddToWidget();
    auto* button = dynamic_cast<CUIButton*>(GetOwner());
    if (button && !button->IsButtonListener(*this))
        button->RegisterButtonListener(*this);
}

void CUIWidgetComponent_Script::OnButtonPress(CUIButton&)
{
    if (Script)
        Script->CallVoidFunction("OnButtonPress", CManagedPropertyArray());
}

void CUIWidgetComponent_Script::SetWidgetGlobals()
{
    lua_State* state = Script ? Script->GetLuaState() : nullptr;
    if (!state)
        return;
    CUIWidget* owner = GetOwner();
    Script->Push(owner ? owner->GetWidgetName() : CString::EmptyString);
    lua_setfield(state, LUA_GLOBALSINDEX, "MyWidgetName");
    Script->Push(static_cast<CObjectBase*>(owner));
    lua_setfield(state, LUA_GLOBALSINDEX, "Self");
    Script->Push(static_cast<CObjectBase*>(owner ? owner->GetScreen() : nullptr));
    lua_setfield(state, LUA_GLOBALSINDEX, "Screen");
}

void CUIWidgetComponent_Script::RegisterListenForUIEvents(CUIWidget* widget)
{
    if (widget && !IsListeningTo(widget))
        WatchedWidgets.emplace_back(widget);
}

void CUIWidgetComponent_Script::UnregisterListenForUIEvents(CUIWidget* widget)
{
    WatchedWidgets.erase(std::remove_if(WatchedWidgets.begin(), WatchedWidgets.end(),
                                        [&](const CWeakPointer<CUIWidget>& w) { return !w || w.Get() == widget; }),
                         WatchedWidgets.end());
}

bool CUIWidgetComponent_Script::IsListeningTo(const CUIWidget* widget) const
{
    for (const CWeakPointer<CUIWidget>& watched : WatchedWidgets)
        if (watched && watched.Get() == widget)
            return true;
    return false;
}
