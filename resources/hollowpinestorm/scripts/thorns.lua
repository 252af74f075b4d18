-- A thorn bush: whoever brushes against it loses four hit points, and the HUD's red bar ("demo.hud.health") shows
-- what is left of the player's maximum of ten (its template's "Health").
local maximum = 10

function OnTouch(bush, toucher)
    local health = toucher:GetHealth()
    if not health then
        return
    end
    toucher:SetHealth(health - 4)
    health = toucher:GetHealth()
    -- Kept off whole numbers, which would store an int that the gauge does not follow.
    SetProperty("demo.hud.health", health / maximum * 0.998 + 0.001)
    print("thorns: " .. toucher:GetName() .. " scratched, health " .. health .. " of " .. maximum)
end
