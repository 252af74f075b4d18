-- The level script of the clearing.
-- Self is the level name.
print("clearing: level script loaded as " .. Self)

function OnWindRises(now)
    print("clearing: the wind rises at " .. now)
end

function OnWorldActivate(levelName)
    print("clearing: " .. levelName .. " activated")
end

function OnBeginPlay()
    print("clearing: play begins in " .. (GetWorldFileName() or "no current world"))
    SetTimer(2, "OnWindRises", true)
end

function OnObjectRemovedFromWorld(object)
    print("clearing: an object left the world")
end

function OnObjectAddedToWorld(object)
    print("clearing: an object joined the world")
end

-- The race's finish writes the player's place under the level's progress; it is told once it is there.
local finishPath = "player.levels.clearing.lastfinishtext"
local finishTold = false

function Update(dt)
    if finishTold then
        return
    end
    local place = GetProperty(finishPath)
    if place then
        finishTold = true
        print("clearing: the race is finished, lastfinishtext " .. place)
    end
end
