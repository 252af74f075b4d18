-- The hollow's door back to the clearing: its exit point asks for the transition at every touch of the player; the
-- log hears of the first.
local requested = false

function OnTransitionRequested(player)
    if requested then
        return
    end
    requested = true
    print("door: " .. player:GetName() .. " goes through the door to the clearing")
end
