-- The level script of the race course.
-- Self is the level name.
print("course: level script loaded as " .. Self)

-- A player who joined the race over the network came with the host's level file alone: the race is named after its
-- level, as the start screen names it, for the race manager's prize and records.
if GetProperty("game.ui.selectedlevelname") ~= Self then
    SetProperty("game.ui.selectedlevelname", Self)
end

-- The race's cameras come from its camera controller: its own camera, which blends the intro into the driver
-- camera, becomes the view in place of the one made for the player. That one is made as the player's car joins the
-- level, so the switch waits for the first frame of play.
local cameraActive = false

-- The touch-screen controls with the power-up list, which the player's racer fills as its car collects crates; shown
-- with the first frame of play, under the tag the racer looks for.
local function ShowTouchscreen()
    UIShowScreen("resources/hollowpinestorm/ui/racetouch.obx", "touchscreen")
    print("course: the touch screen's power-up list is up")
end

-- The race's own music under the level music's tag, so leaving the course stops it as any level's. Asked for when
-- play begins, on the main thread: the clearing's, fading out by then, goes first.
function OnBeginPlay()
    PlayMusic("resources/hollowpinestorm/music/race.mp3", "LevelMusic", 0)
    print("course: the race music is asked for")
end

local function ActivateRaceCamera()
    cameraActive = true
    local controller = GetProperty("demo.cameras.level")
    if controller then
        ActivateCamera(controller, 0, 0)
        print("course: the race camera controller's view is active")
    end
end

-- The racer publishes the player's last lap and race under "game.race." (the latter at the finish, after the place
-- is stored), the level's best lap under the player's progress.
local lastLap = 0
local finished = false
local level = "player.levels." .. Self

local function Seconds(path)
    return GetProperty(path) or 0
end

-- Once every racer is in, the standings the race published are final: logged in one line (place, name, race time
-- and best lap of each), and "demo.race.over" set, which the two-process race's event scripts wait for. Both copies
-- of a race between two machines log the same line.
local over = false
-- The rows' paths, made once: the watch runs every frame of the race, which then makes no garbage.
local rowPaths = {}
for i = 0, 9 do
    local row = "game.race.standings." .. i .. "."
    rowPaths[i] = {name = row .. "name", time = row .. "time", place = row .. "place", bestlap = row .. "bestlap"}
end

local function WatchForTheEnd()
    -- A row is published with its name and time together, so the time is read first: while a racer is racing it is
    -- the script's own "racing", and nothing new is made.
    for i = 0, 9 do
        local paths = rowPaths[i]
        local time = GetProperty(paths.time)
        if time == "racing" then
            return
        end
        if not GetProperty(paths.name) then
            break
        end
        if not time then
            return
        end
    end
    local rows = {}
    for i = 0, 9 do
        local paths = rowPaths[i]
        local name = GetProperty(paths.name)
        if not name then
            break
        end
        rows[#rows + 1] = string.format("%s %s %s (best lap %s)", GetProperty(paths.place) or "?", name,
                                        GetProperty(paths.time), GetProperty(paths.bestlap) or "-")
    end
    if #rows == 0 then
        return
    end
    over = true
    print("course: the race is over: " .. table.concat(rows, ", "))
    SetProperty("demo.race.over", 1)
end

function Update(dt)
    if not cameraActive then
        ActivateRaceCamera()
        ShowTouchscreen()
    end
    if not over then
        WatchForTheEnd()
    end
    if finished then
        return
    end
    local lap = Seconds("game.race.lastlaptime")
    if lap > 0 and lap ~= lastLap then
        lastLap = lap
        print(string.format("course: a lap of the player's in %.3f s, the best lap %.3f s", lap,
                            Seconds(level .. ".bestlaptime")))
    end
    local race = Seconds("game.race.lastracetime")
    if race > 0 then
        finished = true
        print(string.format("course: the player finishes %s in %.3f s, the best lap %.3f s",
                            GetProperty(level .. ".lastfinishtext") or "?", race, Seconds(level .. ".bestlaptime")))
        local places = {}
        for i = 0, 9 do
            local name = GetProperty("game.race.standings." .. i .. ".name")
            if not name then
                break
            end
            places[#places + 1] = (i + 1) .. ". " .. name
        end
        print("course: the standings then: " .. table.concat(places, ", "))
    end
end
