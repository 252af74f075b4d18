-- The clearing's mission board: walking into it shows the board's screen, which lists the missions the level script
-- posted and pauses the game while it is open. Once for each time it is walked into.
local reading = false

function OnTouch(board, toucher)
    if reading or not toucher:GetHealth() then
        return
    end
    reading = true
    toucher:DoInteraction(Self:GetObjectComponent("CObjectComponent_MissionBoard"))
end

function OnTouchEnd(board, toucher)
    reading = false
end

function OnPlayerInteraction(interactor)
    print("missionboard: " .. interactor:GetName() .. " reads the board")
end
