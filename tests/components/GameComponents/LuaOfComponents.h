#pragma once
// A Lua script opened from text with the script functions of the given game components only, so a test can call
// them with or without a game around.

#include "framework/core/Property.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/game/GameComponent.h"
#include "support/StdoutCapture.h"

#include <string>
#include <vector>

class CComponentsRegisterer : public ScriptRegisterer
{
public:
    void RegisterFunctions(void* instance, CScript* script) const override
    {
        for (const CGameComponent* component : Components)
            component->RegisterScriptFunctions(instance, script);
    }
    void RegisterGlobals(void*, CScript*) const override {}

    std::vector<const CGameComponent*> Components;
};

class CLuaOfComponents
{
public:
    CLuaOfComponents(const std::vector<const CGameComponent*>& components, const std::string& text)
        : Resource("test.lua"), Text(text)
    {
        Registerer.Components = components;
        Resource.SetText(&Text[0], static_cast<unsigned int>(Text.size()), false);
        CaptureStdoutOf([&] { Opened = Script.Open(&Registerer, nullptr, Resource, "test.lua"); });
    }
    // Calls the global function without arguments; returns what it logged.
    std::string Call(const char* name)
    {
        CManagedPropertyArray args;
        return CaptureStdoutOf([&] { Script.CallVoidFunction(name, args); });
    }
    bool CallBool(const char* name)
    {
        CManagedPropertyArray args;
        bool result = false;
        CaptureStdoutOf([&] { result = Script.CallBoolFunction(name, args); });
        return result;
    }

    CComponentsRegisterer Registerer;
    CResourceObject_Script Resource;
    std::string Text;
    CScript Script;
    bool Opened = false;
};
