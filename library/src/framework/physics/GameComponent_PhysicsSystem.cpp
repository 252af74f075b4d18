/*
 * Reads the size, partition and gravity settings for collision worlds from XML and, when a game
 * world is about to be activated, turns them into a collision world through the derived class's
 * CreateWorld and AddWorld. The settings have to be in place by then, because later changes to
 * these fields do not reach a world already made here.
 */
#include "framework/physics/GameComponent_PhysicsSystem.h"

#include "framework/core/SharedObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/physics/PhysicsWorldBase.h"

// The class record is built by the central registration unit.

CGameComponent_PhysicsSystem::CGameComponent_PhysicsSystem(const CIndexedString& name) : CGameComponent(name)
{
}

CPhysicsWorldBase* CGameComponent_PhysicsSystem::FindWorld(const CWorld* world)
{
    auto* system = CGameFramework::StaticGetGameComponent<CGameComponent_PhysicsSystem>(Class_CGameComponent_PhysicsSystem);
    return world && system ? system->GetWorld(*world) : nullptr;
}

void CGameComponent_PhysicsSystem::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    // The current value serves as the fallback, so an absent attribute leaves it unchanged: 100000
    // for WorldSize if nothing set it before.
    WorldSize = element.getFloatAttribute("WorldSize", WorldSize);
    PartitionSize = element.getFloatAttribute("PartitionSize", PartitionSize);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("DefaultGravityAccceleration"))
            CXmlUtil::ReadXML3DVector(DefaultGravity, *child);
}

void CGameComponent_PhysicsSystem::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    CXmlUtil::WriteXML3DVector(element, DefaultGravity, true, CString("DefaultGravityAccceleration"));
}

void CGameComponent_PhysicsSystem::PreWorldActivate(CWorld& world)
{
    CGameComponent::PreWorldActivate(world);
    // Held while it is entered: the map's reference is the one that stays.
    CSmartPointer<CPhysicsWorldBase> const physicsWorld(CreateWorld(WorldSize, PartitionSize));
    // Without a new collision world the game world's existing entry, if it has one, stays
    // untouched.
    if (!physicsWorld)
        return;
    // Gravity is set before the world is entered, so lookups never find it without.
    physicsWorld->SetAccelerationDueToGravity(DefaultGravity);
    AddWorld(*physicsWorld, world);
    if (CSceneGraph* sceneGraph = CGameFramework::StaticGetSceneGraph())
        CGameFramework::SceneGraphManager.RegisterSceneGraph(physicsWorld.Get(), *sceneGraph);
}
