/*
 * Once a frame, Update looks up the valley and glider objects a level published in the game's
 * properties, so it holds no level objects of its own. The valley's heightmap component supplies
 * height and slope to GliderPose, a pure function of flight time, and its terrain component is
 * described once in the log by ReportTerrain. The state carried between frames is the flight time,
 * the next log time and the terrain last reported.
 */
#include "Components/DemoValley.h"

#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/components/ObjectComponent_Terrain.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/math/Matrix.h"

#include <cmath>

namespace
{
// The world object a level published under the property, while it is in a world.
CWorldObjectBase* PublishedObject(const CString& key)
{
    // Each step passes null on, so a missing game, property or object ends as null. The class test
    // guards the static_cast, because an object property may hold something that is no world
    // object.
    CGameFramework* game = CGameFramework::Game.Get();
    CProperty* found = game ? game->GetGameProperties().GetProperty(key, PropertyType_Object) : nullptr;
    CObjectBase* object = found ? static_cast<CProperty_ObjectReference*>(found)->GetObject() : nullptr;
    auto* worldObject = object && object->GetClass().IsA(Class_CWorldObjectBase) ? static_cast<CWorldObjectBase*>(object)
                                                                               : nullptr;
    return worldObject && worldObject->GetOwner() ? worldObject : nullptr;
}
} // namespace

CDemoValley::CDemoValley() = default;

CDemoValley::~CDemoValley() = default;

void CDemoValley::ReportTerrain(const CObjectComponent_Terrain& terrain)
{
    const CResourceObject_Terrain* ground = terrain.GetTerrainResource();
    const CResourceObject_Texture* baked = terrain.GetFinalTexture();
    // Registered means the manager holds this very object under the name; another resource of the
    // same name does not count.
    const bool registered =
        ground && CResourceObject::ResourceManager.GetRegisteredResource(ground->GetResourceName(),
                                                                         Class_CResourceObject_Terrain) == ground;
    CLogOutput::Printf("demo: the valley's terrain %s (%s) in %u chunks under %s of %u x %u\n",
                       ground ? ground->GetFileSource().GetRelativePathName(false).c_str() : "(none)",
                       registered ? "registered" : "not registered", terrain.GetNumChunks(),
                       baked ? baked->GetResourceName().c_str() : "(no texture)", baked ? baked->GetWidth() : 0u,
                       baked ? baked->GetHeight() : 0u);
}

void CDemoValley::GliderPose(const CObjectComponent_HeightmapPhysics& ground, float t, C3DVector& position,
                             CQuaternion& rotation)
{
    // At t = 0 the angle is 0.9, which puts the glider at about (11.81, 14.88) on the circle of
    // radius 19.
    const float a = GliderStartAngle + GliderTurnRate * t;
    const C3DVector over(GliderRadius * std::cos(a), GliderRadius * std::sin(a), 0.0f);
    position = C3DVector(over.X, over.Y, ground.GetHeight(over) + GliderClearance);
    const C3DVector up = ground.GetNormal(over);
    const C3DVector along(-std::sin(a), std::cos(a), 0.0f);
    // The nose along the circle, laid into the ground's slope.
    const C3DVector forward = (along - up * (along | up)).GetUnitOrZero();
    // Taking out of the heading its part along the normal leaves forward at right angles to up, so
    // the three axes form a proper rotation. On flat ground forward is simply the circle's
    // tangent.
    rotation = CQuaternion(CMatrix3(forward, up ^ forward, up));
}

void CDemoValley::Update(CSceneGraph& world, float dt)
{
    static const CString valleyKey("demo.objects.valley");
    static const CString gliderKey("demo.objects.glider");
    CWorldObjectBase* valley = PublishedObject(valleyKey);
    auto* ground = valley ? static_cast<CObjectComponent_HeightmapPhysics*>(
                                valley->GetObjectComponent(Class_CObjectComponent_HeightmapPhysics))
                          : nullptr;
    if (!ground || !ground->GetHeightmapResource())
        return;
    // Cast by a real type test: the terrain's class record names the skeletal mesh as its parent.
    auto* terrain = dynamic_cast<CObjectComponent_Terrain*>(valley->GetObjectComponent(Class_CObjectComponent_Terrain));
    CGraphicsObjectBase* chunk = terrain ? terrain->GetGraphicsObject(0) : nullptr;
    // Waiting for the first chunk to be in this scene graph delays the line until the terrain is
    // really shown.
    if (terrain && Reported.Get() != terrain && chunk && chunk->GetSceneGraph() == &world)
    {
        Reported = terrain;
        ReportTerrain(*terrain);
    }

    CWorldObjectBase* glider = PublishedObject(gliderKey);
    if (!glider)
        return;
    // The glider holds still while the game is paused, as the world does.
    if (!CGameFramework::Game->IsPaused())
        Time += dt;
    C3DVector position;
    CQuaternion rotation;
    GliderPose(*ground, Time, position, rotation);
    glider->SetPositionAndRotation(position, rotation);
    // The mark moves by a whole second rather than to Time, so the average rate stays at one line
    // a second after a long frame. It starts at 0, so the first flown frame logs.
    if (Time >= NextReport)
    {
        NextReport += 1.0f;
        CLogOutput::Printf("demo: the glider at (%.2f, %.2f, %.2f) over ground at %.2f\n", position.X, position.Y,
                           position.Z, ground->GetHeight(position));
    }
}
