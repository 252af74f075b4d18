// The engine functions a level's Lua can call, called with hostile arguments. The input drives a small Lua program in
// an object's script: each step picks a global engine function, or a method of an object the script holds, and
// arguments of any type (nil, booleans, NaN, infinities, numbers too large for an int, strings, tables, functions,
// objects, an object already deleted, whatever earlier calls returned) and calls it under pcall. A Lua error is a
// refusal; only a sanitizer finding is a fault. The world then runs two frames, so timers and delayed calls the script
// set up run too, and is deleted with everything in it.

#include "fuzz/FuzzTargets.h"

#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include <lua.hpp>

#include <memory>
#include <string>

namespace
{
// Every byte of the input is read through next(); the program ends when they run out.
char const* const Driver = R"lua(
local input, at = FuzzInput, 0
local function next()
  at = at + 1
  return string.byte(input, at) or 0
end
local function pick(list)
  return list[next() % #list + 1]
end

local numbers = {0, -0.0, 0/0, 1/0, -1/0, 1e308, -1e308, 1e-320, 0.5, -1, 1, 2, 3, 7, 100, 255, 256, 65535, 65536,
                 2147483647, 2147483648, -2147483648, -2147483649, 4294967295, 4294967296, 2^53 + 1, -2^63, 2^64}
local strings = {"", "Brain", "Other", "Gone", "Self", "Position", "Name", "Health", "Update", "Loaded",
                 "CWorldObject", "CObjectComponent_Script", "CObjectComponent_SimplePhysics", "fuzz/thing.obx",
                 "fuzz/missing.obx", "../../outside.obx", "/", "%s%s%s%n", string.rep("x", 300),
                 "<object class=\"CWorldObject\"/>", "<", "AAAA", "====", "\0"}
local pool = {Self, Other, Gone, Self:GetObjectComponentByName("Brain"), {}, {1, 2, 3}, {x = 1, y = 2, z = 3},
              {Self, Other}, function() return Self end, print}

local natives, methods = {}, {}
for name, value in pairs(_G) do
  if type(value) == "function" and string.find(name, "^%u") then natives[#natives + 1] = name end
end
for name, value in pairs(getmetatable(Self)) do
  if type(value) == "function" and not string.find(name, "^__") then methods[#methods + 1] = name end
end
table.sort(natives)
table.sort(methods)

local function value()
  local kind = next() % 8
  if kind == 0 then return nil
  elseif kind == 1 then return next() % 2 == 1
  elseif kind == 2 then return pick(numbers)
  elseif kind == 3 then return next() - 128 + next() / 256
  elseif kind == 4 then return pick(strings)
  elseif kind == 5 then
    local length = next() % 16
    local text = string.sub(input, at + 1, at + length)
    at = at + length
    return text
  else return pick(pool) end
end

local kept = 0
local function keep(results, count)
  for i = 2, count do
    local v = results[i]
    if type(v) == "userdata" or type(v) == "table" then
      kept = kept % 32 + 1
      pool[10 + kept] = v
    end
  end
end

function fuzzdrive()
  for step = 1, 256 do
    if at >= #input then return end
    local method = next() % 3 == 0
    local count = next() % 7
    local args = {}
    for i = 1, count do args[i] = value() end
    local results
    if method then
      local object, name = pick(pool), pick(methods)
      local f = getmetatable(Self)[name]
      results = {pcall(f, object, unpack(args, 1, count))}
    else
      results = {pcall(_G[pick(natives)], unpack(args, 1, count))}
    end
    keep(results, table.maxn(results))
  end
end
)lua";

CWorldObject* MakeScripted(char const* name, CWorld& world)
{
    auto* object = new CWorldObject(CIndexedString(CString(name), CIndexedString::NoNumber));
    world.AddObject(*object, true);
    std::string const xml = std::string("<object class=\"CWorldObject\"><object class=\"CObjectComponent_Script\" "
                                        "name=\"Brain\" ScriptTag=\"") +
                            name + "\">Loaded = true</object></object>";
    CXmlDocument document{CString(xml.c_str()), CCryptoEncoder()};
    std::unique_ptr<CXmlElement> element(document.getDocumentElement(false));
    if (element)
        object->ReadFromXML(*element);
    return object;
}
} // namespace

int FuzzScriptBindings(uint8_t const* data, size_t size)
{
    CGameFramework* game = CGameFramework::Game;
    if (!game || !FuzzWriteFile("fuzz/thing.obx", reinterpret_cast<uint8_t const*>("<object class=\"CWorldObject\"/>"),
                                30))
        return 0;
    CWorld* world = new CWorld;
    game->SetCurrentWorld(world);
    world->OnBeginPlay();
    CWorldObject* self = MakeScripted("Self", *world);
    CWorldObject* other = MakeScripted("Other", *world);
    CWorldObject* gone = MakeScripted("Gone", *world);
    CScript* script = self->GetScript();
    if (script && script->GetLuaState())
    {
        script->SetGlobal("Other", other);
        // A script object whose object is deleted before the script runs.
        script->SetGlobal("Gone", gone);
        world->RemoveObject(*gone, true, true);
        world->ProcessObjectsToBeDeleted();
        lua_State* state = script->GetLuaState();
        lua_pushlstring(state, reinterpret_cast<char const*>(data), size);
        lua_setglobal(state, "FuzzInput");
        if (script->LoadString(Driver))
            script->LoadString("fuzzdrive()");
    }
    for (int frame = 0; frame < 2; ++frame)
        world->Update(1.0f / 30.0f);
    game->SetCurrentWorld(nullptr);
    delete world;
    return 0;
}
