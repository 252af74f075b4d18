-- The hollow's gate: it swings open at the first touch of the player's walk north, and the log hears of it.
function OnDoorOpened(interactor)
    local name = interactor and interactor:GetName() or "nobody"
    print("gate: opened by " .. name .. ", it swings to the north")
end
