-- The level script of the clearing.
print("clearing: level script loaded")

function OnWindRises(now)
    print("clearing: the wind rises at " .. now)
end

function OnWorldActivate(levelName)
    print("clearing: " .. levelName .. " activated")
end

function OnBeginPlay()
    print("clearing: play begins")
    SetTimer(2, "OnWindRises", true)
end

function OnObjectRemovedFromWorld(object)
    print("clearing: an object left the world")
end
