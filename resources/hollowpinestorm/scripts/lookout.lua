-- The demo's mission: keep a lookout over the clearing for a moment, ten frames. The manager asks
-- "IsComplete" every frame.
function GetShortSummary(name)
    return "Keep a lookout"
end

function GetSummary(name)
    return "Watch the clearing from the fire until the storm settles."
end

function GetRewardCurrency(name)
    return 10
end

function OnActivate(name)
    print("hollowpinestorm: mission " .. name .. " begins")
end

Watched = 0

function Update(dt)
    Watched = Watched + 1
end

function IsComplete(name)
    return Watched >= 10
end

function OnComplete(name)
    print("hollowpinestorm: mission " .. name .. " complete")
end
