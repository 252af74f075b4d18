#pragma once
// The valley round the clearing, for the demo: the level's ground ("demo.objects.valley"), drawn by its terrain
// component, reported once per level it shows in, and the glider ("demo.objects.glider") flown round the valley each
// frame, kept over the ground and tilted with it.

#include "framework/core/SharedObject.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

class CObjectComponent_HeightmapPhysics;
class CObjectComponent_Terrain;
class CSceneGraph;

class CDemoValley
{
public:
    // The glider's circle round the valley's middle over the foot of the hills, where it starts (north-east, in the
    // player camera's view), its speed and how high it keeps over the ground.
    static constexpr float GliderRadius = 19.0f;
    static constexpr float GliderStartAngle = 0.9f;
    static constexpr float GliderTurnRate = 0.2f;
    static constexpr float GliderClearance = 0.7f;

    CDemoValley();
    ~CDemoValley();
    CDemoValley(const CDemoValley&) = delete;
    CDemoValley& operator=(const CDemoValley&) = delete;

    // Reports the current level's valley terrain when it first shows in the world's scene graph (a level entered again
    // brings its own) and moves the glider on by dt unless the game is paused.
    void Update(CSceneGraph& world, float dt);

    // Where the glider is after t seconds: on its circle, GliderClearance over the ground there, its up axis along
    // the ground's normal and its nose along the circle.
    static void GliderPose(const CObjectComponent_HeightmapPhysics& ground, float t, C3DVector& position,
                           CQuaternion& rotation);

    // One line: the terrain's file and whether it is registered, its chunk count and its baked texture.
    static void ReportTerrain(const CObjectComponent_Terrain& terrain);

private:
    // The terrain reported last, while it lives.
    CWeakPointer<CObjectComponent_Terrain> Reported;
    float Time = 0.0f;
    // Logged once a second of flight.
    float NextReport = 0.0f;
};
