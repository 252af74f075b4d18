#include "framework/game/AppScriptRegisterer.h"

#include "framework/core/ResourceObject_Script.h"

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
