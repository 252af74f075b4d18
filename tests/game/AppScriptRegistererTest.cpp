/*
 * Opens scripts through a CAppScriptRegisterer and checks what they find in their globals: the
 * text Self, and what the framework's game components register. Each test sets a resource's text
 * from memory, opens a CScript on it with the registerer and compares the string that a script
 * function returns.
 */
#include "framework/game/AppScriptRegisterer.h"

#include "framework/core/ResourceObject_Script.h"
#include "framework/game/GameComponent.h"
#include "framework/game/GameFramework.h"

#include "support/ScriptRegisteringComponent.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

TEST(AppScriptRegisterer, SelfIsTheTextGame)
{
    CResourceObject_Script resource("game.lua");
    const char text[] = "function SelfText() return type(Self) .. ':' .. Self end";
    // The length leaves out the array's closing null, so only the script's own characters are
    // passed.
    resource.SetText(const_cast<char*>(text), sizeof(text) - 1, false);
    CAppScriptRegisterer registerer(nullptr);
    CScript script;
    ASSERT_TRUE(script.Open(&registerer, nullptr, resource, "game.lua"));
    EXPECT_EQ(script.CallStringFunction("SelfText", CManagedPropertyArray()), CString("string:Game"));
}

TEST(AppScriptRegisterer, GameComponentsAddTheirFunctionsAndGlobalsWhenTheScriptOpens)
{
    CTempWorkingFolder folder;
    CSmartPointer<CGameFramework> game(NewTestFramework());
    CResourceObject_Script resource("game.lua");
    // The type test comes before the call, so a script opened without the component answers 'none'
    // instead of failing on a nil function.
    const char text[] = "function Show() return type(FromComponent) == 'function' and FromComponent() .. Extra .. Self "
                        "or 'none' end";
    resource.SetText(const_cast<char*>(text), sizeof(text) - 1, false);
    CAppScriptRegisterer registerer(game.Get());
    CScript script;
    ASSERT_TRUE(script.Open(&registerer, nullptr, resource, "game.lua"));
    // A component added later reaches the script only when it is opened again.
    game->AddGameComponent(*new CScriptRegisteringComponent, CGameComponent::eScopeGame);
    EXPECT_EQ(script.CallStringFunction("Show", CManagedPropertyArray()), CString("none"));
    ASSERT_TRUE(script.Open(&registerer, nullptr, resource, "game.lua"));
    EXPECT_EQ(script.CallStringFunction("Show", CManagedPropertyArray()), CString("componentyesGame"));
    game = nullptr;
    CGameFramework::Game = nullptr;
}
