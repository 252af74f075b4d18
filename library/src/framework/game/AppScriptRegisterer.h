#pragma once
// Opens the application script, the Lua script the game description names: it gets the world functions, the global
// "Self" holding the text "Game", and whatever every game component adds through the framework.

#include "framework/core/Script.h"

class CGameFramework;

class CAppScriptRegisterer : public ScriptRegisterer
{
public:
    explicit CAppScriptRegisterer(CGameFramework* framework) : Framework(framework) {}

    void RegisterFunctions(void* instance, CScript* script) const override;
    // "Self" is set before the game components' globals, so a component may replace it.
    void RegisterGlobals(void* instance, CScript* script) const override;

    // Not owned; may be null.
    CGameFramework* Framework;
};
