-- The chest behind the player's start: the player's first steps touch it, it opens and its loot spills out around it.
-- Only a toucher with health opens it (the player), and only once.
local opened = false

function OnTouch(chest, toucher)
    if opened or not toucher:GetHealth() then
        return
    end
    opened = true
    local loot = Self:CountObjectsInInventory("")
    toucher:DoInteraction(Self:GetObjectComponent("CObjectComponent_InventoryContainer"))
    print("chest: opened by " .. toucher:GetName() .. ", " .. loot .. " things of loot inside")
    -- The loot spills once the chest's open action has ended, in one of the next updates.
    SetTimer(0.5, "OnSpilled", false)
end

function OnSpilled()
    print("chest: the loot lies round it, " .. Self:CountObjectsInInventory("") .. " things left inside")
end
