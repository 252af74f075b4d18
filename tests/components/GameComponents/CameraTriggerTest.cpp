// The camera trigger: a player's contact with the volume blends that player's view to the trigger camera, and half
// a second without contact blends it back over one second.

#include "framework/camera/StandardCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/components/ObjectComponent_CameraTrigger.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Player 0 looks through the viewport Mine, which holds the Default camera at weight 1. Volume
// carries a body and the trigger, and Walker is the object that stands for player 0. Target starts
// in no viewport, so a weight for it can come just from the trigger.
class CameraTriggerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] {
            Game = NewTestFramework();
            Views = Game->ViewManager.Get();
            Players = CGameFramework::StaticGetPlayerManager();
            Mine = new CViewport;
            Mine->SetName("mine");
            Views->AddViewport(Mine, Players->GetPlayer(0));
            Default = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
            Mine->AddCamera(*Default->GetCameraComponent(), 1.0f);
            Target = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
            Volume = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
            Body = new CObjectComponent_Physics(Class_CObjectComponent_Physics.GetUniqueObjectName());
            // The body goes in before the trigger. In this order the trigger does not hear the
            // body until OnActivate, which ListensToTheBodyAndWritesWhatItReads relies on.
            Volume->AddObjectComponent(*Body, true);
            Trigger = new CObjectComponent_CameraTrigger(Class_CObjectComponent_CameraTrigger.GetUniqueObjectName());
            Volume->AddObjectComponent(*Trigger, true);
            Walker = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
            WalkerBody = new CObjectComponent_Physics(Class_CObjectComponent_Physics.GetUniqueObjectName());
            Walker->AddObjectComponent(*WalkerBody, true);
            Players->SetPlayerWorldObject(0, Walker.Get());
        });
    }
    void TearDown() override
    {
        CaptureStdoutOf([&] {
            Volume = nullptr;
            Walker = nullptr;
            delete Game;
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    // The returned pointer owns the element, which outlives the local document. In
    // ReadFromXML(*Parse(...)) the element lives until the end of that full expression, so nothing
    // may hold on to it afterwards.
    static std::unique_ptr<CXmlElement> Parse(const char* text)
    {
        CXmlDocument document{CString(text), CCryptoEncoder()};
        return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
    }
    // Matches by camera component and returns -1 for a camera the viewport does not list, which
    // keeps that case apart from a listed camera with weight 0.
    float WeightOf(const CStandardCamera& camera) const
    {
        for (const CWeightedCamera& entry : Mine->GetCameras())
            if (entry.Camera.Get() == camera.GetCameraComponent())
                return entry.Weight;
        return -1.0f;
    }
    // One frame: the contact (when touching), the trigger's update, the blends.
    void Frame(float dt, bool touching)
    {
        // The handler is called directly, so these frames need no physics step and work whether or
        // not the trigger is registered as Body's listener.
        if (touching)
            Trigger->OnPhysicsCollision(*Body, *WalkerBody);
        // Update runs after the contact, so it sees the contact of this frame, and before the view
        // manager, so a blend it starts already advances by this frame's dt.
        Trigger->Update(dt);
        Views->PostWorldUpdate(dt);
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_ViewManager* Views = nullptr;
    CGameComponent_PlayerManager* Players = nullptr;
    CViewport* Mine = nullptr;
    CSmartPointer<CStandardCamera> Default, Target;
    CSmartPointer<CWorldObject> Volume, Walker;
    CObjectComponent_Physics* Body = nullptr;
    CObjectComponent_Physics* WalkerBody = nullptr;
    CObjectComponent_CameraTrigger* Trigger = nullptr;
};
} // namespace

TEST_F(CameraTriggerTest, APlayerInTheVolumeKeepsTheCameraAndLeavingBlendsBackOverOneSecond)
{
    Trigger->BlendTime = 0.2f;
    Trigger->SetCameraTarget(*Target);
    // 20 frames of 0.125 s make 2.5 s of steady contact, far beyond the 0.2 s blend and the half
    // second limit, so repeated contacts must neither restart the blend nor let the trigger go.
    for (int i = 0; i < 20; ++i)
        Frame(0.125f, true);
    EXPECT_TRUE(Trigger->IsTriggered());
    EXPECT_FLOAT_EQ(WeightOf(*Target), 1.0f);
    EXPECT_FLOAT_EQ(WeightOf(*Default), 0.0f);

    // Out of contact the timer reads 0.125, 0.25, 0.375, 0.5 at the checks: none exceeds 0.5. The fifth does.
    for (int i = 0; i < 4; ++i)
        Frame(0.125f, false);
    // 0.125 and its sums are exact in binary floating point, so the fourth check compares exactly
    // 0.5 with 0.5 and no rounding can tip it over.
    EXPECT_TRUE(Trigger->IsTriggered());
    Frame(0.125f, false);
    EXPECT_FALSE(Trigger->IsTriggered());
    // The return takes a second, not BlendTime: half way after 0.5 s.
    for (int i = 0; i < 3; ++i)
        Frame(0.125f, false);
    // The releasing frame already counts towards the blend: with the three after it, 4 * 0.125 =
    // 0.5 s of the one second has passed.
    EXPECT_NEAR(WeightOf(*Target), 0.5f, 1e-4f);
    EXPECT_NEAR(WeightOf(*Default), 0.5f, 1e-4f);
}

TEST_F(CameraTriggerTest, SettingsWithoutBlendTimeSwitchAtOnce)
{
    CaptureStdoutOf([&] { Trigger->ReadFromXML(*Parse("<c><Settings/></c>")); });
    EXPECT_FLOAT_EQ(Trigger->BlendTime, 0.0f);
    CaptureStdoutOf([&] { Trigger->ReadFromXML(*Parse("<c/>")); });
    EXPECT_FLOAT_EQ(Trigger->BlendTime, 0.0f);
    Trigger->SetCameraTarget(*Target);
    Frame(0.01f, true);
    EXPECT_FLOAT_EQ(WeightOf(*Target), 1.0f);
    EXPECT_FLOAT_EQ(WeightOf(*Default), 0.0f);
}

TEST_F(CameraTriggerTest, ATargetWithoutACameraOrANonPlayerContactChangesNothing)
{
    CSmartPointer<CWorldObject> plain = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    Trigger->SetCameraTarget(*plain);
    for (int i = 0; i < 3; ++i)
        Frame(0.1f, true);
    EXPECT_FALSE(Trigger->IsTriggered());
    // -1 is the reading of a timer that no contact has started.
    EXPECT_FLOAT_EQ(Trigger->GetTimer(), -1.0f);

    Trigger->SetCameraTarget(*Target);
    // Now the target is usable and Walker belongs to no player, so the missing player alone must
    // stop the trigger.
    Players->SetPlayerWorldObject(0, nullptr);
    for (int i = 0; i < 3; ++i)
        Frame(0.1f, true);
    EXPECT_FALSE(Trigger->IsTriggered());
    EXPECT_FLOAT_EQ(WeightOf(*Default), 1.0f);
    EXPECT_FALSE(Mine->ContainsCamera(*Target->GetCameraComponent()));
}

TEST_F(CameraTriggerTest, APlayerWhoIsGoneGetsNoBlendBack)
{
    Trigger->SetCameraTarget(*Target);
    Frame(0.1f, true);
    EXPECT_TRUE(Trigger->IsTriggered());
    // The reference held here keeps the player alive while UnregisterPlayer works on it. Clearing
    // it afterwards means this test no longer keeps the player while the trigger times out.
    CSmartPointer<CPlayer> player = Players->GetPlayer(0);
    CaptureStdoutOf([&] { Players->UnregisterPlayer(*player); });
    player = nullptr;
    // 0.8 s without contact passes the half second limit with room for the rounding of 0.1. The
    // trigger must still reset although no player is left to blend back.
    for (int i = 0; i < 8; ++i)
        CaptureStdoutOf([&] { Frame(0.1f, false); });
    EXPECT_FALSE(Trigger->IsTriggered());
}

TEST_F(CameraTriggerTest, ListensToTheBodyAndWritesWhatItReads)
{
    // A body added after the trigger takes it as listener at once; one added before, at the trigger's activation.
    CSmartPointer<CWorldObject> other = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    auto* early = new CObjectComponent_CameraTrigger(Class_CObjectComponent_CameraTrigger.GetUniqueObjectName());
    other->AddObjectComponent(*early, true);
    auto* late = new CObjectComponent_Physics(Class_CObjectComponent_Physics.GetUniqueObjectName());
    CaptureStdoutOf([&] { other->AddObjectComponent(*late, true); });
    early->SetCameraTarget(*Target);
    // The event goes in at the body rather than the trigger, so it arrives just when the trigger
    // is registered as a listener.
    CaptureStdoutOf([&] { late->OnCollision(*WalkerBody, C3DVector(1, 0, 0)); });
    EXPECT_TRUE(early->IsTriggered());

    Trigger->SetCameraTarget(*Target);
    CaptureStdoutOf([&] { Body->OnCollision(*WalkerBody, C3DVector(1, 0, 0)); });
    // SetUp added Body before Trigger and nothing has activated the trigger yet, so the contact
    // passes it by.
    EXPECT_FALSE(Trigger->IsTriggered());
    Trigger->OnActivate();
    CaptureStdoutOf([&] { Body->OnCollision(*WalkerBody, C3DVector(1, 0, 0)); });
    EXPECT_TRUE(Trigger->IsTriggered());
    CXmlElement written{CString("c")};
    Trigger->BlendTime = 0.75f;
    Trigger->WriteToXML(written, true);
    CSmartPointer<CObjectComponent_CameraTrigger> copy =
        new CObjectComponent_CameraTrigger(Class_CObjectComponent_CameraTrigger.GetUniqueObjectName());
    CaptureStdoutOf([&] { copy->ReadFromXML(written); });
    EXPECT_FLOAT_EQ(copy->BlendTime, 0.75f);
}

TEST_F(CameraTriggerTest, EveryBodyListenedToIsLeftWhenTheTriggerGoes)
{
    auto* late = new CObjectComponent_Physics(Class_CObjectComponent_Physics.GetUniqueObjectName());
    // The trigger reaches its two bodies by different routes, late when it is added and Body at
    // activation. Removal has to undo both.
    CaptureStdoutOf([&] { Volume->AddObjectComponent(*late, true); });
    Trigger->OnActivate();
    ASSERT_TRUE(Body->HasEventListener(*Trigger));
    ASSERT_TRUE(late->HasEventListener(*Trigger));

    CaptureStdoutOf([&] { Volume->RemoveObjectComponent(*Trigger, true); });
    Trigger = nullptr;
    // Contacts with either body reach no dead listener.
    CaptureStdoutOf([&] {
        late->OnCollision(*WalkerBody, C3DVector(1, 0, 0));
        Body->OnCollision(*WalkerBody, C3DVector(1, 0, 0));
    });
    EXPECT_EQ(Volume->GetObjectComponent(Class_CObjectComponent_CameraTrigger), nullptr);
}
