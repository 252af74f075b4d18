-- The level script of the clearing.
function OnWorldActivate(levelName)
    print("clearing: " .. levelName .. " activated")
end

function OnBeginPlay()
    print("clearing: play begins")
end

function OnObjectRemovedFromWorld(object)
    print("clearing: an object left the world")
end
