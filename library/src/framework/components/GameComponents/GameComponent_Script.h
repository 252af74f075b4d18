#pragma once
// The script game component ("ScriptingSystem"): the game-wide script functions every script gets through the game
// framework's registration (finding objects by script tag, camera look-at, the texture report, game time), the
// gameplay spawner functions, and whatever the registered function providers add.

#include "framework/game/GameComponent.h"

#include <vector>

class CScript;

// Something outside the component that adds functions and globals to every script the framework registers into.
class CScriptFunctionProvider
{
public:
    virtual ~CScriptFunctionProvider() = default;
    virtual void RegisterFunctions(void* instance, CScript* script) = 0;
    virtual void RegisterGlobals(void* instance, CScript* script) = 0;
};

class CGameComponent_Script : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_Script(const CIndexedString& name);
    // The providers are not owned.
    ~CGameComponent_Script() override = default;

    // Appends the provider unless it is registered already.
    void RegisterScriptFunctionProvider(CScriptFunctionProvider* provider);
    // Removes the provider, keeping the others' order; an unknown provider changes nothing.
    void UnregisterScriptFunctionProvider(CScriptFunctionProvider* provider);
    const std::vector<CScriptFunctionProvider*>& GetScriptFunctionProviders() const { return FunctionProviders; }

    // The component's table, then the spawner functions, then every provider's, in list order. Later registrations
    // replace earlier globals of the same name, so a provider can replace one of ours.
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    // Every provider's globals, in list order.
    void RegisterScriptGlobals(void* instance, CScript* script) const override;

private:
    std::vector<CScriptFunctionProvider*> FunctionProviders;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_Script)
