#pragma once
// A framework whose current world draws into the framework's "GameWorld" scene graph, and world objects in it, for
// the components that show things in a world.

#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ComponentWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] {
            Game = NewTestFramework();
            TheWorld = new CWorld;
            Game->SetCurrentWorld(TheWorld);
            CGameFramework::SceneGraphManager.RegisterSceneGraph(TheWorld, Graph());
            // Made now, with its report of the shader the test folder lacks.
            CSceneGraph::GetDefaultMaterial();
        });
    }
    void TearDown() override
    {
        CaptureStdoutOf([&] {
            // The world dies with the framework; its entry must not outlive it.
            CGameFramework::SceneGraphManager.UnregisterSceneGraph(TheWorld);
            delete Game;
            CSceneGraph::ReleaseDefaults();
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    CSceneGraph& Graph() const { return *Game->GameWorldSceneGraph; }

    // A world object in the world (activated), or outside any world.
    CWorldObject* NewObject(const char* name, bool inWorld = true)
    {
        auto* object = new CWorldObject(CIndexedString(CString(name), CIndexedString::NoNumber));
        if (inWorld)
            TheWorld->AddObject(*object, true);
        return object;
    }
    template <class T> T* Attach(CWorldObjectBase& owner, T* component)
    {
        owner.AddObjectComponent(*component, true);
        return component;
    }

    static std::unique_ptr<CXmlElement> Parse(const std::string& text) { return ::Parse(text); }
    static std::string ToText(const CXmlElement& element)
    {
        CString text;
        element.writeToString(text, CString::EmptyString, CCryptoEncoder(), CString::EmptyString);
        return text.c_str();
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CWorld* TheWorld = nullptr;
};
