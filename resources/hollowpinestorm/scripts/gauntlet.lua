-- The level script of the gauntlet. Self is the level name.
-- The level's camera (published as "demo.cameras.level") follows the player from above once the player is in, and
-- the log tells which cell the player enters, what it takes, its gold and how its health stands.
print("gauntlet: level script loaded as " .. Self)

local following = false
local health = nil
local armed = false
local cell = nil
local gold = nil

-- The player's cell (column, row) on the 100-unit grid, written to the log as the player enters it.
local function CellOf(object)
    local a, b = object:GetPosition(false)
    local x, y = a, b
    if type(a) == "table" then
        x, y = a.x or a.X or a[1], a.y or a.Y or a[2]
    end
    return math.floor(x / 100), math.floor(-y / 100)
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
            print("gauntlet: the view follows " .. player:GetName() .. " from above")
        end
    end
    local column, row = CellOf(player)
    local now = column .. ", " .. row
    if now ~= cell then
        cell = now
        print("gauntlet: the player enters cell (" .. now .. ")")
    end
    local tripleShot = player:HasObjectInInventory("TripleShot")
    if tripleShot ~= armed then
        armed = tripleShot
        print("gauntlet: the player " .. (armed and "carries" or "no longer carries") .. " the triple shot")
    end
    local cash = player:GetCurrency()
    if cash and cash ~= gold then
        gold = cash
        print("gauntlet: the player holds " .. cash .. " gold")
    end
    local hp = GetProperty("game.player0.health")
    if hp and hp ~= health then
        health = hp
        print("gauntlet: the player's health is " .. hp)
    end
end
