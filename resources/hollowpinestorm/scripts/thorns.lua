-- A thorn bush: whoever brushes against it loses four hit points, once (a second brush finds the thorns already
-- broken off on that side); the HUD's red bar, which the game script keeps with the player's health, shows what is left
-- of the player's maximum of ten (its template's "Health").
local maximum = 10
local scratched = {}

function OnTouch(bush, toucher)
    local health = toucher:GetHealth()
    if not health or scratched[toucher:GetName()] then
        return
    end
    scratched[toucher:GetName()] = true
    toucher:SetHealth(health - 4)
    health = toucher:GetHealth()
    print("thorns: " .. toucher:GetName() .. " scratched, health " .. health .. " of " .. maximum)
end
