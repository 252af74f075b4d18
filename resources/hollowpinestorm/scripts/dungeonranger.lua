-- The ranger waiting in the dungeon: the first toucher with health (the player) that runs into it is stopped and talked
-- to, as the chest opens for it.
local talked = false

function OnTouch(ranger, toucher)
    if talked or not toucher:GetHealth() then
        return
    end
    talked = true
    toucher:DoInteraction(Self:GetObjectComponent("CObjectComponent_DialogueGiver"))
    print("ranger: " .. toucher:GetName() .. " walks up to the ranger")
end
