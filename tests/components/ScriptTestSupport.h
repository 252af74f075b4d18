#pragma once
// A framework with a current world, world objects whose script component reads Lua from its element, and a way to
// evaluate Lua expressions in a script and read every value back as text.

#include "framework/components/ObjectComponent_Script.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include "support/TempWorkingFolder.h"
#include "support/XmlText.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>

class ScriptWorldFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        NewTestFramework(); // held by CGameFramework::Game
        TheWorld = new CWorld;
        CGameFramework::Game->SetCurrentWorld(TheWorld);
        TheWorld->OnBeginPlay(); // objects added from now on begin play as they join
    }
    void TearDown() override
    {
        delete TheWorld;
        CGameFramework::Game = nullptr;
    }

    static std::string Escape(const std::string& text)
    {
        std::string out;
        for (char c : text)
        {
            if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else if (c == '&')
                out += "&amp;";
            else
                out += c;
        }
        return out;
    }

    static std::unique_ptr<CXmlElement> Parse(const std::string& text) { return ::Parse(text); }

    // A world object named name with a script component "Brain" running lua, in the world (activated) or not.
    CWorldObject* MakeScripted(const char* name, const std::string& lua, bool inWorld = true)
    {
        auto* object = new CWorldObject(CIndexedString(CString(name), CIndexedString::NoNumber));
        if (inWorld)
            TheWorld->AddObject(*object, true);
        const std::string xml = std::string("<object class=\"CWorldObject\"><object class=\"CObjectComponent_Script\" "
                                            "name=\"Brain\" ScriptTag=\"") +
                                name + "\">" + Escape(lua) + "</object></object>";
        object->ReadFromXML(*Parse(xml));
        return object;
    }

    static CObjectComponent_Script* ScriptComponentOf(CWorldObjectBase* object)
    {
        return static_cast<CObjectComponent_Script*>(object->GetObjectComponent(Class_CObjectComponent_Script));
    }

public:
    // Every value of the expression, tostring'd and joined by ",".
    static std::string Eval(CScript* script, const std::string& expression)
    {
        const std::string text = "function __Eval() local t = {} local v = {" + expression +
                                 "} for i = 1, table.maxn(v) do t[i] = tostring(v[i]) end "
                                 "return table.concat(t, ',') end";
        if (!script->LoadString(text.c_str()))
            return "<load failed>";
        return script->CallStringFunction("__Eval", CManagedPropertyArray()).c_str();
    }
    static std::string Eval(CWorldObjectBase* object, const std::string& expression)
    {
        return object->GetScript() ? Eval(object->GetScript(), expression) : "<no script>";
    }
    static void Run(CWorldObjectBase* object, const std::string& text)
    {
        ASSERT_TRUE(object->GetScript()->LoadString(text.c_str())) << text;
    }

protected:
    CTempWorkingFolder Home; // the framework's folders go here
    CWorld* TheWorld = nullptr;
};
