-- A gauntlet barrel: the log tells the first time the player runs into it (and, being the stronger, shoves it).
local shoved = false

function OnTouch(crate, toucher)
    local player = GetPlayerWorldObject(0)
    if shoved or not player or toucher:GetName() ~= player:GetName() then
        return
    end
    shoved = true
    print("gauntlet: " .. toucher:GetName() .. " shoves the barrel " .. crate:GetName())
end
