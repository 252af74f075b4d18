#include "framework/game/AppScriptRegisterer.h"

#include "framework/core/ResourceObject_Script.h"
#include "framework/game/GameComponent.h"
#include "framework/game/GameFramework.h"

#include <gtest/gtest.h>

TEST(AppScriptRegisterer, SelfIsTheTextGame)
{
    CResourceObject_Script resource("game.lua");
    const char text[] = "function SelfText() return type(Self) .. ':' .. Self end";
    resource.SetText(const_cast<char*>(text), sizeof(text) - 1, false);
    CAppScriptRegisterer registerer(nullptr);
    CScript script;
    ASSERT_TRUE(script.Open(&registerer, nullptr, resource, "game.lua"));
    EXPECT_EQ(script.CallStringFunction("SelfText", CManagedPropertyArray()), CString("string:Game"));
}

namespace
{
int luaFromComponent(CScript* script)
{
    return script->Push(CString("component"));
}

class CScriptedComponent : public CGameComponent
{
public:
    CScriptedComponent() : CGameComponent(CIndexedString(CString("Scripted"), CIndexedString::NoNumber)) {}
    void RegisterScriptFunctions(void*, CScript* script) const override
    {
        script->RegisterScriptFunction(luaFromComponent, "FromComponent");
    }
    void RegisterScriptGlobals(void*, CScript* script) const override { script->SetGlobal("Extra", "yes"); }
};
}

TEST(AppScriptRegisterer, GameComponentsAddTheirFunctionsAndGlobals)
{
    CSmartPointer<CGameFramework> game(new CGameFramework);
    CScriptedComponent* component = new CScriptedComponent;
    game->AddGameComponent(*component, CGameComponent::eScopeGame);
    CResourceObject_Script resource("game.lua");
    const char text[] = "function Show() return FromComponent() .. Extra .. Self end";
    resource.SetText(const_cast<char*>(text), sizeof(text) - 1, false);
    CAppScriptRegisterer registerer(game.Get());
    CScript script;
    ASSERT_TRUE(script.Open(&registerer, nullptr, resource, "game.lua"));
    EXPECT_EQ(script.CallStringFunction("Show", CManagedPropertyArray()), CString("componentyesGame"));
    game = nullptr;
    CGameFramework::Game = nullptr;
}
