#pragma once
// The valley round the clearing, for the demo: the level's ground collider ("demo.objects.valley") drawn as a
// heightmap drawable in the world scene graph with an unlit vertex-colour material, and the glider
// ("demo.objects.glider") flown round the valley each frame, kept over the ground and tilted with it.

#include "framework/core/SharedObject.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

class CGraphicsObject_Heightmap;
class CObjectComponent_HeightmapPhysics;
class CResourceObject_Material;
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
    // The unlit shader the valley is drawn with.
    static const char* const ShaderFile;

    CDemoValley();
    // Takes the drawable out of its scene graph.
    ~CDemoValley();
    CDemoValley(const CDemoValley&) = delete;
    CDemoValley& operator=(const CDemoValley&) = delete;

    // Follows the current level's valley into the scene graph (a level entered again brings its own; one without a
    // valley shows none) and moves the glider on by dt unless the game is paused.
    void Update(CSceneGraph& world, float dt);

    const CGraphicsObject_Heightmap* GetDrawable() const { return Drawable.Get(); }

    // Where the glider is after t seconds: on its circle, GliderClearance over the ground there, its up axis along
    // the ground's normal and its nose along the circle.
    static void GliderPose(const CObjectComponent_HeightmapPhysics& ground, float t, C3DVector& position,
                           CQuaternion& rotation);

private:
    CSmartPointer<CGraphicsObject_Heightmap> Drawable;
    CSmartPointer<CResourceObject_Material> Material;
    CSceneGraph* Graph = nullptr;
    float Time = 0.0f;
    // Logged once a second of flight.
    float NextReport = 0.0f;
};
