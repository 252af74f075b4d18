-- A pressure plate: its message trigger sends the crate spawner its activation on the first touch; this only tells
-- the log who pressed it.
local pressed = false

function OnTouch(plate, toucher)
    if pressed then
        return
    end
    pressed = true
    print("plate: pressed by " .. toucher:GetName())
end
