-- A gauntlet power-up used where it lies (the nuke, the freeze): the player running into it triggers it for the
-- player, once; the power-up removes itself once it has taken effect. Other touches (the floor, a barrel) do nothing.
local used = false

function OnTouch(powerup, toucher)
    local player = GetPlayerWorldObject(0)
    if used or not player or toucher:GetName() ~= player:GetName() then
        return
    end
    used = true
    print("gauntlet: " .. toucher:GetName() .. " triggers " .. powerup:GetName())
    powerup:TriggerPowerup(toucher)
end
