#include "Components/DemoValley.h"

#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/math/Matrix.h"

#include <cmath>

const char* const CDemoValley::ShaderFile = "resources/shaders/untexturedopaque.shd";

namespace
{
// The world object a level published under the property, while it is in a world.
CWorldObjectBase* PublishedObject(const CString& key)
{
    CGameFramework* game = CGameFramework::Game.Get();
    CProperty* found = game ? game->GetGameProperties().GetProperty(key, PropertyType_Object) : nullptr;
    CObjectBase* object = found ? static_cast<CProperty_ObjectReference*>(found)->GetObject() : nullptr;
    auto* worldObject = object && object->GetClass().IsA(Class_CWorldObjectBase) ? static_cast<CWorldObjectBase*>(object)
                                                                               : nullptr;
    return worldObject && worldObject->GetOwner() ? worldObject : nullptr;
}
} // namespace

CDemoValley::CDemoValley() = default;

CDemoValley::~CDemoValley()
{
    if (Drawable && Graph && Drawable->GetSceneGraph() == Graph)
        Graph->RemoveGraphicsObject(*Drawable);
}

void CDemoValley::GliderPose(const CObjectComponent_HeightmapPhysics& ground, float t, C3DVector& position,
                             CQuaternion& rotation)
{
    const float a = GliderStartAngle + GliderTurnRate * t;
    const C3DVector over(GliderRadius * std::cos(a), GliderRadius * std::sin(a), 0.0f);
    position = C3DVector(over.X, over.Y, ground.GetHeight(over) + GliderClearance);
    const C3DVector up = ground.GetNormal(over);
    const C3DVector along(-std::sin(a), std::cos(a), 0.0f);
    // The nose along the circle, laid into the ground's slope.
    const C3DVector forward = (along - up * (along | up)).GetUnitOrZero();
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
    {
        // A level without the valley shows none.
        if (Drawable && Graph && Drawable->GetSceneGraph() == Graph)
            Graph->RemoveGraphicsObject(*Drawable);
        return;
    }

    if (!Drawable)
    {
        Material = new CResourceObject_Material(CString("demo_valley"));
        Material->SetShaderResource(static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                                        CFile(ShaderFile), Class_CResourceObject_Shader, true)),
                                    0);
        Material->EnableBackfaceCulling(false, 0);
        Drawable = new CGraphicsObject_Heightmap(Class_CGraphicsObjectBase.GetUniqueObjectName());
        Drawable->SetMaterial(Material.Get(), 0);
        // Its bounds are a point at the grid's corner: culled by those it would vanish while the valley is in view.
        Drawable->CullingEnabled = false;
    }
    if (Drawable->GetHeightMap() != ground->GetHeightmapResource() || Drawable->Position != valley->GetPosition() ||
        Graph != &world || Drawable->GetSceneGraph() != &world)
    {
        if (Graph && Graph != &world && Drawable->GetSceneGraph() == Graph)
            Graph->RemoveGraphicsObject(*Drawable);
        Graph = &world;
        Drawable->SetHeightMap(ground->GetHeightmapResource());
        Drawable->Position = valley->GetPosition();
        if (Drawable->GetSceneGraph() == &world)
            world.UpdateTransform(*Drawable);
        else
            world.AddGraphicsObject(*Drawable);
        CLogOutput::Printf("demo: the valley of %u x %u samples drawn from (%.1f, %.1f, %.1f)\n",
                           ground->GetHeightmapResource()->GetWidth(), ground->GetHeightmapResource()->GetHeight(),
                           valley->GetPosition().X, valley->GetPosition().Y, valley->GetPosition().Z);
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
    if (Time >= NextReport)
    {
        NextReport += 1.0f;
        CLogOutput::Printf("demo: the glider at (%.2f, %.2f, %.2f) over ground at %.2f\n", position.X, position.Y,
                           position.Z, ground->GetHeight(position));
    }
}
