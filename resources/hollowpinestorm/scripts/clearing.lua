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
