// A program of the engine alone: it links nothing of the racing game (see tests/CMakeLists.txt), builds a framework
// and runs a world in which a brain walks its owner to a target.

#include "framework/AI/goals/AIGoal_GotoTargetObject.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/Class.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
const CClass* Registered(const char* name)
{
    return CClass::GetClassManager()->FindClass(CString(name), nullptr);
}

// A walker made by class name from its XML, as a level makes it: a sliding box and a brain that goes to its scripted
// target.
const char* const WalkerXml = R"(<object class="CWorldObject">
  <object class="CObjectComponent_SimplePhysics">
    <Primitives><Box><Position x="-0.4" y="-0.4" z="-0.9"/><Size x="0.8" y="0.8" z="1.8"/></Box></Primitives>
    <Flags blocking="false" CollideWithWorld="false" AffectedByGravity="false" UseTrueAcceleration="true"/>
    <Properties Bounciness="0" acceleration="400" deceleration="20" max_speed="2"/>
  </object>
  <object class="CObjectComponent_AIBrain">
    <Goals><Goal index="0" class="CAIGoalEvaluator_GotoScriptedTarget"/></Goals>
    <Properties>
      <Property name="GotoTargetProximity" type="float" value="0.5"/>
      <Property name="DesiredSpeed" type="float" value="2"/>
    </Properties>
  </object>
</object>)";
} // namespace

TEST(EngineAlone, RegistersNoGameClassAndReportsTheFrameworksClassesWithoutGaps)
{
    CTempWorkingFolder folder;
    const std::string log = CaptureStdoutOf([] { delete NewTestFramework(); });

    for (const char* game : {"CObjectComponent_WheeledVehiclePhysics", "CAIGoalEvaluator_VehicleBackup",
                             "CAIGoal_VehicleBackup", "CGameComponent_RenderDemo"})
        EXPECT_EQ(Registered(game), nullptr) << game;
    ASSERT_NE(Registered("CObjectComponent_AIBrain"), nullptr);
    // The framework's list names the game's car backup classes; without the game they are left out, and the lines
    // still count from 0 without a gap. No game reports its classes.
    EXPECT_EQ(log.find("VehicleBackup"), std::string::npos);
    EXPECT_EQ(log.find("RAraVovu"), std::string::npos);
    int lines = 0;
    for (size_t at = log.find("CGameFramework Registered class ("); at != std::string::npos;
         at = log.find("CGameFramework Registered class (", at + 1))
    {
        const std::string numbered = "CGameFramework Registered class (" + std::to_string(lines) + ")";
        EXPECT_EQ(log.compare(at, numbered.size(), numbered), 0) << log.substr(at, 60);
        ++lines;
    }
    EXPECT_GT(lines, 100);
}

TEST(EngineAlone, ABrainInAWorldWalksItsOwnerToItsScriptedTarget)
{
    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    CWorld* world = nullptr;
    CaptureStdoutOf([&] {
        game = NewTestFramework();
        game->AddGameComponent(*new CGameComponent_PathingSystem(Named("Pathing")), CGameComponent::eScopeGame);
        world = new CWorld;
        game->ActivateWorld(world);
    });
    CXmlDocument document{CString(WalkerXml), CCryptoEncoder()};
    const std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    ASSERT_NE(root, nullptr);
    auto* walker = dynamic_cast<CWorldObject*>(CClass::GetClassManager()->CreateClassFromName(CString("CWorldObject")));
    ASSERT_NE(walker, nullptr);
    CaptureStdoutOf([&] {
        walker->ReadFromXML(*root);
        walker->SetPosition(C3DVector(0, 0, 0.9f));
        world->AddObject(*walker, true);
    });
    auto* target = new CWorldObject(Named("Target"));
    target->SetPosition(C3DVector(6, 0, 0.9f));
    world->AddObject(*target, true);
    auto* brain = dynamic_cast<CObjectComponent_AIBrain*>(walker->GetObjectComponent(Class_CObjectComponent_AIBrain));
    ASSERT_NE(brain, nullptr);
    const CProperty_ObjectReference aim(target);
    brain->SetProperty(Named("ScriptedMoveTarget"), &aim);

    // Ten seconds of game time at two units a second: enough to cover the six units.
    CaptureStdoutOf([&] {
        for (int frame = 0; frame < 300; ++frame)
            game->Update(1.0f / 30.0f);
    });
    EXPECT_LT((walker->GetPosition() - target->GetPosition()).GetMagnitude(), 1.0f)
        << walker->GetPosition().X << ", " << walker->GetPosition().Y;
    CaptureStdoutOf([&] { delete game; });
}
