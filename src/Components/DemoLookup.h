#pragma once
// What the demo's own classes look up alike: player 0's world object, the objects the levels publish under game
// property paths (a level object's "property" attribute, a view manager's camera), and the dungeon's builder.

#include "Components/ObjectComponent_DungeonBuilder.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/core/Property.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

// Null without a player 0 or its object.
inline CWorldObjectBase* DemoPlayerObject()
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    return player ? player->GetWorldObject() : nullptr;
}

// Null when nothing is published there or it is no object.
inline CObjectBase* DemoPublishedObject(const CString& path)
{
    CGameFramework* game = CGameFramework::Game.Get();
    CProperty* found = game ? game->GetGameProperties().GetProperty(path, PropertyType_Object) : nullptr;
    return found ? static_cast<CProperty_ObjectReference*>(found)->GetObject() : nullptr;
}

// The builder of the dungeon ("demo.objects.dungeon") while there is one; with current, only while its world is the
// current one.
inline CObjectComponent_DungeonBuilder* DemoDungeonBuilder(bool current)
{
    static const CString path("demo.objects.dungeon");
    auto* dungeon = dynamic_cast<CWorldObjectBase*>(DemoPublishedObject(path));
    CGameFramework* game = CGameFramework::Game.Get();
    if (!dungeon || (current && (!game || !dungeon->GetWorld() || dungeon->GetWorld() != game->GetCurrentWorld())))
        return nullptr;
    return dynamic_cast<CObjectComponent_DungeonBuilder*>(
        dungeon->GetObjectComponent(Class_CObjectComponent_DungeonBuilder));
}
