#pragma once
// A game component that offers every script the framework hands it a function "FromComponent" (returning the text
// "component") and a global "Extra" (the text "yes").

#include "framework/core/Script.h"
#include "framework/game/GameComponent.h"

class CScriptRegisteringComponent : public CGameComponent
{
public:
    CScriptRegisteringComponent() : CGameComponent(CIndexedString(CString("Scripted"), CIndexedString::NoNumber)) {}
    void RegisterScriptFunctions(void*, CScript* script) const override
    {
        script->RegisterScriptFunction(FromComponent, "FromComponent");
    }
    void RegisterScriptGlobals(void*, CScript* script) const override { script->SetGlobal("Extra", "yes"); }

private:
    static int FromComponent(CScript* script) { return script->Push(CString("component")); }
};
