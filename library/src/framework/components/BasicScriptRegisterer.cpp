/*
 * Registers the global functions that scripts can call, and implements them. A script gets the
 * shared table first, then the world's functions and, if a game exists, the framework's. A typical
 * function checks its argument count, reads its arguments by position and returns what Push gives,
 * or 0 when it has nothing to hand back. The functions that add objects look up the current world
 * at each call, so they follow a change of world after registration.
 */
#include "framework/components/BasicScriptRegisterer.h"

// [SECTION] Registerer
// [SECTION] Creating objects
// [SECTION] Vectors
// [SECTION] Text
// [SECTION] Screen and world

#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/core/ClassManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/io/Crypto.h"

#include <cmath>
#include <memory>

// The null record at the end must stay last, because Register receives only the array and no
// count.
ScriptFuncInfo const ObjectLuaFuncs[] = {{luaSpawn, "Spawn"},
                                         {luaCreateObject, "CreateObject"},
                                         {luaCreateParticles, "CreateParticles"},
                                         {luaDrawDebugLine, "DrawDebugLine"},
                                         {luaNormalise, "Normalise"},
                                         {luaLength, "Length"},
                                         {luaDistance, "Distance"},
                                         {luaDistance2, "Distance2"},
                                         {luaRotate, "Rotate"},
                                         {scriptEncodeBase64, "EncodeBase64"},
                                         {scriptDecodeBase64, "DecodeBase64"},
                                         {scriptTransformScreenToWorld, "TransformScreenToWorld"},
                                         {scriptTransformWorldToScreen, "TransformWorldToScreen"},
                                         {nullptr, nullptr}};

namespace
{
CWorld* CurrentWorld()
{
    // Null until a game exists, so callers have to check the result before they use it.
    return CGameFramework::Game ? CGameFramework::Game->GetCurrentWorld() : nullptr;
}

// A call with the wrong number of arguments does nothing and returns nothing, silently.
bool HasExactly(CScript* script, int count)
{
    return script->GetNumArguments() == count;
}

// For functions with optional arguments: surplus arguments are let through and simply not read.
bool HasAtLeast(CScript* script, int count)
{
    return script->GetNumArguments() >= count;
}

// x and y at first and after it, then an optional z (0).
C3DVector PositionArgument(CScript* script, int first)
{
    return C3DVector(script->GetFloatArgument(first, false, 0.0f), script->GetFloatArgument(first + 1, false, 0.0f),
                     script->GetFloatArgument(first + 2, true, 0.0f));
}
} // namespace

// [SECTION] Registerer

void RegisterCommonScriptFunctions(void* instance, CScript* script, CWorld* world)
{
    if (!script)
        return;
    script->Register(ObjectLuaFuncs);
    // The world may be null here, since CBasicScriptRegisterer passes on whatever CurrentWorld
    // returns.
    CWorld::RegisterScriptFunctions(script, world);
    if (CGameFramework::Game)
        CGameFramework::Game->RegisterFunctions(instance, script);
}

void RegisterCommonScriptGlobals(void* instance, CScript* script, CWorldObjectBase* object, CWorld* world)
{
    if (!script)
        return;
    CWorldObjectBase::RegisterScriptGlobals(script, object);
    CWorld::RegisterScriptGlobals(script, world);
    if (CGameFramework::Game)
        CGameFramework::Game->RegisterGlobals(instance, script);
}

void CBasicScriptRegisterer::RegisterFunctions(void* instance, CScript* script) const
{
    RegisterCommonScriptFunctions(instance, script, CurrentWorld());
}

void CBasicScriptRegisterer::RegisterGlobals(void* instance, CScript* script) const
{
    RegisterCommonScriptGlobals(instance, script, nullptr, CurrentWorld());
}

// [SECTION] Creating objects

int SpawnFromScriptArguments(CScript* script, int first, CWorld& world)
{
    // Offsets count from first: with first = 0 the path is argument 0, the position is 1 to 3,
    // activate is 4 and transient is 5. To pass activate, a script must therefore pass z as well.
    const CString path = script->GetStringArgument(first, false, CString::EmptyString);
    const C3DVector position = PositionArgument(script, first + 1);
    const bool activate = script->GetBoolArgument(first + 4, true, true);
    const bool transient = script->GetBoolArgument(first + 5, true, true);
    CResourceObject* found =
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, true);
    // The cast turns a resource of another class into null, so the creating call can be handed
    // null; the check after it decides whether anything is added.
    CWorldObjectBase* object =
        CWorldObjectBase::CreateWorldObjectFromTemplate(dynamic_cast<CResourceObject_ObjectTemplate*>(found));
    if (!object)
        return 0;
    // Position and transient flag are set before AddObject, so the object is already in place when
    // the world receives it.
    object->SetPosition(position);
    object->SetTransient(transient);
    world.AddObject(*object, activate);
    return script->Push(static_cast<CObjectBase*>(object));
}

int luaSpawn(CScript* script)
{
    CWorld* world = CurrentWorld();
    // The whole "and" expression is the condition of the conditional operator, so a missing world
    // returns nothing just as too few arguments do. The three required arguments are path, x and
    // y.
    return HasAtLeast(script, 3) && world ? SpawnFromScriptArguments(script, 0, *world) : 0;
}

int luaCreateObject(CScript* script)
{
    CWorld* world = CurrentWorld();
    if (!HasAtLeast(script, 3) || !world)
        return 0;
    const CString className = script->GetStringArgument(0, false, CString::EmptyString);
    const C3DVector position = PositionArgument(script, 1);
    const bool transient = script->GetBoolArgument(4, true, true);
    // An unknown class name ends the call before anything is created.
    if (!CClass::GetClassManager()->GetClassFromName(className))
        return 0;
    // The pointer owns the new object until it is known to be a world object. An instance of any
    // other class is destroyed when the function returns.
    std::unique_ptr<CObjectBase> created(CClass::GetClassManager()->CreateClassFromName(className));
    auto* object = dynamic_cast<CWorldObjectBase*>(created.get());
    if (!object)
        return 0;
    // Ownership is given up only after the cast has succeeded; from here on, object is the pointer
    // in use, and it goes to the world.
    created.release();
    object->SetPosition(position);
    object->SetTransient(transient);
    // Objects made by class name are always added as active; unlike Spawn, there is no argument
    // for it.
    world->AddObject(*object, true);
    return script->Push(static_cast<CObjectBase*>(object));
}

int luaCreateParticles(CScript* script)
{
    CWorld* world = CurrentWorld();
    if (!HasAtLeast(script, 3) || !world)
        return 0;
    const CString path = script->GetStringArgument(0, false, CString::EmptyString);
    const C3DVector position = PositionArgument(script, 1);
    const CString group = script->GetStringArgument(4, true, CString::EmptyString);
    // A resource that is not a particle system becomes null here and ends the call without a
    // result.
    auto* system = dynamic_cast<CResourceObject_ParticleSystem*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ParticleSystem, true));
    CWorldObjectBase* object = system ? CParticleUtil::CreateParticleSystemWorldObject(*system) : nullptr;
    if (!object)
        return 0;
    object->SetPosition(position);
    world->AddObject(*object, true);
    // The priority group is optional and is set on the component after the object has joined the
    // world. If the object has no particle component, the group is ignored and the object is still
    // returned.
    if (!group.empty())
        if (auto* component = dynamic_cast<CObjectComponent_ParticleSystem*>(
                object->GetObjectComponent(Class_CObjectComponent_ParticleSystem)))
            component->SetPriorityGroup(group);
    return script->Push(static_cast<CObjectBase*>(object));
}

int luaDrawDebugLine(CScript* script)
{
    // Both ends need all three coordinates, so there is no short form without z.
    if (!HasExactly(script, 6))
        return 0;
    const C3DVector start = script->GetVectorArgument(0, false, C3DVector::ZeroVector);
    const C3DVector end = script->GetVectorArgument(3, false, C3DVector::ZeroVector);
    CDebugRender::DrawLine(start, end, CColor(1.0f, 1.0f, 0.0f, 1.0f), CColor(0.0f, 0.0f, 1.0f, 1.0f), false, nullptr);
    return 0;
}

// [SECTION] Vectors

namespace
{
C3DVector VectorAt(CScript* script, int index)
{
    // A vector takes up three consecutive arguments, which is why a second vector starts at index
    // 3 and a number after two vectors is at index 6.
    return script->GetVectorArgument(index, false, C3DVector::ZeroVector);
}
} // namespace

int luaNormalise(CScript* script)
{
    if (!HasAtLeast(script, 3))
        return 0;
    const C3DVector vector = VectorAt(script, 0);
    const float length = script->GetFloatArgument(3, true, 1.0f);
    // The limit applies to the squared length, so vectors shorter than 0.0001 count as zero. They
    // give the zero vector instead of a division by almost nothing.
    if (vector.GetMagnitudeSquared() < 1e-8f)
        return script->Push(C3DVector::ZeroVector);
    // Scales to the requested length: (3, 0, 4) with length 10 has magnitude 5 and becomes (6, 0,
    // 8).
    return script->Push(vector / vector.GetMagnitude() * length);
}

int luaLength(CScript* script)
{
    return HasExactly(script, 3) ? script->Push(VectorAt(script, 0).GetMagnitude()) : 0;
}

int luaDistance(CScript* script)
{
    return HasExactly(script, 6) ? script->Push((VectorAt(script, 3) - VectorAt(script, 0)).GetMagnitude()) : 0;
}

int luaDistance2(CScript* script)
{
    // Skips the square root, which is enough for comparing distances: from (0, 0, 0) to (3, 4, 0)
    // this gives 25 where Distance gives 5.
    return HasExactly(script, 6) ? script->Push((VectorAt(script, 3) - VectorAt(script, 0)).GetMagnitudeSquared())
                                 : 0;
}

int luaRotate(CScript* script)
{
    if (!HasExactly(script, 7))
        return 0;
    const C3DVector v = VectorAt(script, 0);
    const C3DVector axis = VectorAt(script, 3);
    // The script passes degrees. They are converted to radians and halved, because the quaternion
    // built below uses the half angle.
    const float halfAngle = script->GetFloatArgument(6, false, 0.0f) * 3.1415927f / 180.0f * 0.5f;
    // The axis is taken as it is: a unit axis gives a pure rotation, a longer one also scales.
    const C3DVector u = axis * std::sin(halfAngle);
    // Together, u and w are the vector and scalar parts of the rotation quaternion.
    const float w = std::cos(halfAngle);
    // This is the quaternion product q v q* written out, with | as dot and ^ as cross product;
    // both need their parentheses because they bind more loosely than + and *. For v = (1, 0, 0)
    // turned 90 degrees about z, w and u.Z are about 0.707, the first two terms vanish and the
    // cross term gives (0, 1, 0).
    const C3DVector result = v * (w * w - (u | u)) + u * (2.0f * (u | v)) + (u ^ v) * (2.0f * w);
    return script->Push(result);
}

// [SECTION] Text

namespace
{
// Both Base64 functions go through here, so the coder passed in must match this signature and
// write its result into the CString.
int PushCoded(CScript* script, void (*code)(unsigned char*, unsigned int, CString&))
{
    if (!HasAtLeast(script, 1))
        return 0;
    CString text = script->GetStringArgument(0, false, CString::EmptyString);
    CString out;
    code(reinterpret_cast<unsigned char*>(const_cast<char*>(text.c_str())), text.length(), out);
    return script->Push(out);
}
} // namespace

int scriptEncodeBase64(CScript* script)
{
    return PushCoded(script, CCrypto::Base64Encode);
}

int scriptDecodeBase64(CScript* script)
{
    return PushCoded(script, CCrypto::Base64Decode);
}

// [SECTION] Screen and world

namespace
{
// The framework's view manager's viewport of that name, or null.
const CViewport* ViewportNamed(const CString& name)
{
    CGameComponent* found = nullptr;
    // GetGameComponent reports success by its return value and delivers the component through
    // found, which is typed as the base class and so needs the cast below.
    if (!CGameFramework::Game || !CGameFramework::Game->GetGameComponent(&found, Class_CGameComponent_ViewManager))
        return nullptr;
    auto* views = dynamic_cast<CGameComponent_ViewManager*>(found);
    return views ? views->GetViewportByName(name) : nullptr;
}
} // namespace

int scriptTransformScreenToWorld(CScript* script)
{
    if (!HasAtLeast(script, 3))
        return 0;
    // Depth is not an argument: z is fixed at 0, so a screen point gives one world point and not a
    // ray.
    const C3DVector clip(script->GetFloatArgument(0, false, 0.0f), script->GetFloatArgument(1, false, 0.0f), 0.0f);
    const CViewport* viewport = ViewportNamed(script->GetStringArgument(2, false, CString::EmptyString));
    if (!viewport)
        return 0;
    C3DVector world;
    viewport->GetClientView().TransformClipToWorld(world, clip);
    return script->Push(world);
}

int scriptTransformWorldToScreen(CScript* script)
{
    // The world position needs all three coordinates, because the viewport's name is read from
    // argument 3.
    if (!HasAtLeast(script, 4))
        return 0;
    const C3DVector world = script->GetVectorArgument(0, false, C3DVector::ZeroVector);
    const CViewport* viewport = ViewportNamed(script->GetStringArgument(3, false, CString::EmptyString));
    if (!viewport)
        return 0;
    C3DVector clip;
    viewport->GetClientView().TransformWorldToClip(clip, world);
    // All three components are returned, so the script also receives the transformed z.
    return script->Push(clip);
}
