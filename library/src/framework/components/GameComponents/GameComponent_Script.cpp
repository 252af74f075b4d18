#include "framework/components/GameComponents/GameComponent_Script.h"

#include "framework/camera/PlayerCamera.h"
#include "framework/components/ObjectComponent_Script.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ObjectComponent_Spawner.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Script.h"
#include "framework/core/ScriptObject.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <lua.hpp>

#include <algorithm>
#include <map>

// The class record is built by the central registration unit.

namespace
{
// GetWorldObject(tag): the first object of the current world, in the world's order, whose script component carries
// the tag exactly. An empty tag never matches.
int luaGetWorldObject(CScript* script)
{
    const CString tag = script->GetStringArgument(0, false, CString::EmptyString);
    CGameFramework* game = CGameFramework::Game.Get();
    CWorld* world = game ? game->GetCurrentWorld() : nullptr;
    if (!world || tag.empty())
        return 0;
    for (const CSmartPointer<CWorldObjectBase>& entry : world->GetObjects())
    {
        CWorldObjectBase* object = entry.Get();
        if (!object)
            continue;
        auto* component =
            dynamic_cast<CObjectComponent_Script*>(object->GetObjectComponent(Class_CObjectComponent_Script));
        if (component && component->GetScriptTag() == tag)
        {
            // The object's kept script object: scripts look objects up by tag every frame.
            lua_State* state = script->ActiveState();
            if (!lua_checkstack(state, 8))
                return 0;
            CScriptObject::PushReused(state, object);
            return 1;
        }
    }
    return 0;
}

// SetCameraLookAt(camera, focus, px, py, pz ...): focuses a player camera on the object and places it at the
// position offset turned by the object's rotation. The focus offset starts at argument 3, sharing arguments 3 and 4
// with the position offset: that is the layout scripts were written against.
int luaSetCameraLookAt(CScript* script)
{
    CWorldObjectBase* cameraObject = script->GetWorldObjectArgument(0, false, nullptr);
    CWorldObjectBase* focus = script->GetWorldObjectArgument(1, false, nullptr);
    const C3DVector positionOffset = script->GetVectorArgument(2, false, C3DVector::ZeroVector);
    const C3DVector focusOffset = script->GetVectorArgument(3, false, C3DVector::ZeroVector);
    CPlayerCamera* camera =
        cameraObject && cameraObject->GetClass().IsA(Class_CPlayerCamera) ? dynamic_cast<CPlayerCamera*>(cameraObject)
                                                                           : nullptr;
    if (!camera || !focus)
        return 0;
    camera->SetFocusObject(focus);
    camera->SetPosition(focus->GetPosition() + focus->GetRotation().RotateVector(positionOffset));
    camera->SetFocusOffset(focusOffset);
    return 0;
}

// Every texture (flip-books aside) grouped by its memory size, smallest group first. The names are gathered under
// the object-list lock and logged after it, so a log listener cannot stall the loader thread.
int luaDoTextureReport(CScript*)
{
    std::map<unsigned int, std::vector<CString>> groups;
    {
        CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection);
        for (CObjectBase* object = CObjectBase::GlobalObjectList; object; object = object->GetNextObject())
        {
            const CClass& type = object->GetClass();
            if (!type.IsA(Class_CResourceObject_Texture) || type.IsA(Class_CResourceObject_FlipbookTexture))
                continue;
            auto* texture = dynamic_cast<CResourceObject_Texture*>(object);
            if (!texture)
                continue;
            const unsigned int size = texture->GetWidth() * texture->GetHeight() * (texture->GetBitsPerPixel() / 8);
            groups[size].push_back(texture->GetResourceName());
        }
    }
    for (const auto& group : groups)
    {
        // Summed wide: a few hundred large textures would wrap a 32-bit total.
        const unsigned long long total = static_cast<unsigned long long>(group.first) * group.second.size() / 1048576;
        CLogOutput::Printf("\nTextures size: %u total:%llumb\n", group.first, total);
        for (const CString& name : group.second)
            CLogOutput::Printf("++%s\n", name.c_str());
    }
    return 0;
}

int luaGetGameTime(CScript* script)
{
    CGameFramework* game = CGameFramework::Game.Get();
    return script->Push(static_cast<float>(game ? game->GameTime : 0.0));
}

// Kept to this file: the basic script functions have a table of the same name.
const ScriptFuncInfo ObjectLuaFuncs[] = {
    {luaGetWorldObject, "GetWorldObject"},
    {luaSetCameraLookAt, "SetCameraLookAt"},
    {luaDoTextureReport, "DoTextureReport"},
    {luaGetGameTime, "GetGameTime"},
    {nullptr, nullptr},
};
} // namespace

CGameComponent_Script::CGameComponent_Script(const CIndexedString& name) : CGameComponent(name)
{
}

void CGameComponent_Script::RegisterScriptFunctionProvider(CScriptFunctionProvider* provider)
{
    if (std::find(FunctionProviders.begin(), FunctionProviders.end(), provider) == FunctionProviders.end())
        FunctionProviders.push_back(provider);
}

void CGameComponent_Script::UnregisterScriptFunctionProvider(CScriptFunctionProvider* provider)
{
    auto found = std::find(FunctionProviders.begin(), FunctionProviders.end(), provider);
    if (found != FunctionProviders.end())
        FunctionProviders.erase(found);
}

void CGameComponent_Script::RegisterScriptFunctions(void* instance, CScript* script) const
{
    if (!script)
        return;
    script->Register(ObjectLuaFuncs);
    CObjectComponent_Spawner::RegisterScriptFunctions(instance, script);
    CObjectComponent_2DTileMap::RegisterScriptFunctions(instance, script);
    for (CScriptFunctionProvider* provider : FunctionProviders)
        if (provider)
            provider->RegisterFunctions(instance, script);
}

void CGameComponent_Script::RegisterScriptGlobals(void* instance, CScript* script) const
{
    for (CScriptFunctionProvider* provider : FunctionProviders)
        if (provider)
            provider->RegisterGlobals(instance, script);
}
