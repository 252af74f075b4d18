-- The level script of the jump-run. Self is the level name.
-- The level's camera (published as "demo.cameras.level") follows the runner once it is in; the log tells which ledge
-- the runner reaches and when it is put back at a checkpoint.
print("jumprun: level script loaded as " .. Self)

local following = false
local ledge = nil
local lastY = nil

-- The ledge under a position along the run: 1 to 3, or 0 over a gap.
local function LedgeAt(y)
    if y < 1600 then
        return 1
    elseif y >= 1900 and y < 3400 then
        return 2
    elseif y >= 3700 then
        return 3
    end
    return 0
end

function Update(dt)
    local player = GetPlayerWorldObject(0)
    if not player then
        return
    end
    if not following then
        local camera = GetProperty("demo.cameras.level")
        if camera then
            following = true
            SetCameraFocusObject(camera, player)
            ActivateCamera(camera, 0, 0)
            print("jumprun: the view follows " .. player:GetName() .. " from the side")
        end
    end
    local x, y, z = player:GetPosition()
    if lastY and y < lastY - 200 then
        print(string.format("jumprun: the runner is put back at (%.0f, %.0f, %.0f)", x, y, z))
    end
    lastY = y
    local now = LedgeAt(y)
    if now ~= ledge and now > 0 and z > -50 then
        ledge = now
        print("jumprun: the runner reaches ledge " .. now)
    end
end
