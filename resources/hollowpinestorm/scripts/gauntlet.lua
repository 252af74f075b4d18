-- The level script of the gauntlet. Self is the level name.
-- The level's camera (published as "demo.cameras.level") follows the player from above once the player is in, and
-- the log tells what the player takes and how its health stands.
print("gauntlet: level script loaded as " .. Self)

local following = false
local health = nil
local armed = false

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
            print("gauntlet: the view follows " .. player:GetName() .. " from above")
        end
    end
    local tripleShot = player:HasObjectInInventory("TripleShot")
    if tripleShot ~= armed then
        armed = tripleShot
        print("gauntlet: the player " .. (armed and "carries" or "no longer carries") .. " the triple shot")
    end
    local now = GetProperty("game.player0.health")
    if now and now ~= health then
        health = now
        print("gauntlet: the player's health is " .. now)
    end
end
