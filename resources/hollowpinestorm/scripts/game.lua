-- The application script of the demo game.
print("hollowpinestorm: application script loaded")

-- The clearing's objects, their footprints and feet marked every frame with debug lines under their meshes.
local outlined = {"cabin", "lantern_east", "lantern_west", "pine", "campfire"}
local half = 0.75
-- Their property paths are made once: a path joined every frame would be a new string whenever the collector has
-- just taken the last one, so the frame would allocate at a time set by the collector.
local paths = {}
for i, name in ipairs(outlined) do
    paths[i] = "demo.objects." .. name
end

-- The README's event script sets "demo.tour" to 1 to take the player on the demo's tour: the trip to the hollow and
-- back, and the view's ride on the player while the device tilts. Without it the player goes only where it is walked.
local function OnTour()
    return GetProperty("demo.tour") == 1
end

-- The start screen's race buttons name a race on the course ("track01", "track02") in "game.ui.selectedlevelname" and
-- send the game there, where its own camera controller and level script take over. A player who joined a race over
-- the network has only the host's level file, which the lobby puts in "game.ui.selectedlevel".
local courseLevels = {
    ["resources/hollowpinestorm/levels/track01.xml"] = true,
    ["resources/hollowpinestorm/levels/track02.xml"] = true,
}
local function OnTheCourse()
    local race = GetProperty("game.ui.selectedlevelname")
    return race == "track01" or race == "track02" or courseLevels[GetProperty("game.ui.selectedlevel") or ""] == true
end

-- A short trip: to the hollow after the clearing has been seen, and back, which restores the clearing as it was left.
-- The way there goes through the loading screen, which loads the hollow behind its panel while the clearing goes on,
-- fades to black and makes it current. In the hollow a lantern joins the player as its companion, and a while later
-- the player walks north, through the gate its touch swings open, into the hollow's door, whose exit point carries
-- both to the clearing's entry point.
local frames = 0
local hollow = "resources/hollowpinestorm/levels/hollow.xml"
local loadingFrame = 128
local tripState = "home"
local walkFrame = nil
-- After the ghost has been seen and the race through the clearing's arches run, on to the dungeon, a level of rooms the demo generates at its arrival, again through
-- the loading screen.
local dungeon = "resources/hollowpinestorm/levels/dungeon.xml"
local dungeonFrame = 645
-- The jump-run run's event script sets "demo.jumprun" to 1: a moment after "Start" the game goes on to the jump-run
-- level instead, through the loading screen.
local jumpRun = "resources/hollowpinestorm/levels/jumprun.xml"
local jumpRunFrame = 12
-- The README's event script sets "demo.online" to 1 once its tour is over: the online screen opens over the play,
-- as the start screen's "Online" opens it, to sign in, download the bonus level and play it.
local onlineShown = false
-- The push toward the door, added to the player's velocity every frame of the walk: more than its deceleration (20
-- units a second, each second) takes off in the longest frame, 0.1 s, so it gets there at any frame rate.
local push = 2.5

-- The level the game is in, as the last transition named it: the clearing until the first one.
local clearing = "resources/hollowpinestorm/levels/clearing.xml"
local currentLevel = clearing

function OnWorldTransitionRequest(level, delay)
    print("hollowpinestorm: off to " .. level)
    currentLevel = level
    if tripState == "hollow" then
        tripState = "leaving"
        -- It stops in the doorway: a body left gliding would go on gliding where it arrives.
        local player = GetPlayerWorldObject(0)
        if player then
            player:ResetPhysics()
        end
    end
end

-- In the hollow: the companion joins the player.
local function MeetTheCompanion()
    local player = GetPlayerWorldObject(0)
    local companion = GetProperty("demo.objects.companion")
    if player and companion then
        player:AddFollower(companion)
        print("hollowpinestorm: the lantern follows the player as its companion")
    end
end

-- Back in the clearing: the entry point placed the player and, a hundred units along, its companion, which then
-- comes to the player's side.
local function TellWhereTheyArrived()
    local player = GetPlayerWorldObject(0)
    local companion = GetProperty("demo.objects.companion")
    if not player or not companion then
        return
    end
    local x, y = player:GetPosition()
    local cx, cy = companion:GetPosition()
    print(string.format("hollowpinestorm: back through the door, the player at (%.1f, %.1f), "
                        .. "its companion at (%.1f, %.1f)", x, y, cx, cy))
    companion:SetPosition(x + 1, y, 0)
end

-- While the device is tilted (the event script's frames 110 to 130) the view rides on the player's head, banking
-- with the device's roll; then it goes back to the camera that follows the player.
local ride = {[106] = true, [136] = false}

-- The HUD's bar follows "demo.ui.progress", raised a step at every heartbeat (a frame that logs anyway: setting a
-- property takes heap blocks, which a quiet frame must not). The steps stay fractional: a whole number would store an
-- int, which the gauge does not follow.
local beats = 0
-- Counted into "demo.world.activations", which an event script can wait for.
local activations = 0

-- The splash: drawn on the full-screen image when play first begins, under the start screen's translucent panel. It
-- dims while the start screen waits (the UI runs while the game is paused) and goes with the first frame of play.
-- Canvas units run 0 to 100 across the window; the middle half of them, 25 to 75, is what shows from top to bottom.
local splashShown = false

local function DrawSplash()
    FullScreenImage_Begin()
    FullScreenImage_Clear(0.05, 0.1, 0.07)
    FullScreenImage_SetFillColor(0.12, 0.3, 0.18, 1)
    FullScreenImage_DrawRectangle(8, 26.5, 84, 12, 3, true)
    FullScreenImage_SetLineColor(1, 0.82, 0.3, 1)
    FullScreenImage_SetLineThickness(0.5)
    FullScreenImage_DrawRectangle(8, 26.5, 84, 12, 3, false)
    FullScreenImage_SetFillColor(0.95, 0.9, 0.7, 1)
    FullScreenImage_DrawCircle(85, 30.5, 2, true)
    FullScreenImage_SetFillColor(1, 0.82, 0.3, 1)
    FullScreenImage_SetFont("resources/basic/fonts/system.ttf")
    FullScreenImage_SetFontSize(7)
    FullScreenImage_DrawText("Hollow Pine Storm", 15, 35.5)
    FullScreenImage_Fade(0.4, 3)
    print("hollowpinestorm: splash drawn")
end

-- A game on the local network ("Multi" or "Join" on the start screen sets "demo.multi"): the other player, player 1,
-- is watched from the moment both players have their figures in the world: it is seen to walk once it is two units
-- from where it was first seen, and to leave when its figure goes. The event scripts of the two-process run wait for
-- the properties set here.
local other = nil
local otherWalked = false
local function WatchTheOtherPlayer()
    local me = GetPlayerWorldObject(0)
    local them = GetPlayerWorldObject(1)
    if not other then
        if me and them then
            local x, y = them:GetPosition()
            other = {x = x, y = y}
            print("demo: two players in the world")
            SetProperty("demo.multi.players", 2)
        end
        return
    end
    if not them then
        if not other.left then
            other.left = true
            print("demo: player 1 has left")
            SetProperty("demo.multi.left", 1)
        end
        return
    end
    local x, y = them:GetPosition()
    if not otherWalked and (x - other.x) ^ 2 + (y - other.y) ^ 2 > 4 then
        otherWalked = true
        print("demo: player 1 walks: more than two units from where it was first seen")
        SetProperty("demo.multi.walked", 1)
    end
end

-- The HUD's red bar ("demo.hud.health") follows the player's health, of the ten of its template's "Health", whatever
-- takes it (the thorns, the turret's darts). Set off whole numbers, which would store an int the gauge does not
-- follow; untouched until the health first changes. The player's object is looked up again only when a world is
-- activated or it is gone: a look-up makes a new script object, and one every frame would take a block now and then.
local shownHealth = nil
local healthOf = nil
local function FollowTheHealth()
    if not healthOf or not IsValid(healthOf) then
        healthOf = GetPlayerWorldObject(0)
    end
    local health = healthOf and healthOf:GetHealth()
    if health and shownHealth and health ~= shownHealth then
        SetProperty("demo.hud.health", health / 10 * 0.998 + 0.001)
    end
    shownHealth = health
end

-- The command screen's and the race's pause screen's "Start screen" set "game.ui.command" to "startscreen": in the
-- clearing the start screen comes up over it at once, from anywhere else once the loading screen has brought the
-- clearing back.
local startScreen = "resources/hollowpinestorm/ui/startscreen.obx"
local startScreenOnArrival = false

local function BackToTheStartScreen()
    SetProperty("game.ui.command", "")
    -- The world says where the game is; a level reached by a door is also the last transition's.
    local here = GetWorldFileName and GetWorldFileName() or currentLevel
    print("hollowpinestorm: back to the start screen from " .. here)
    if here == clearing then
        -- Over the HUD, which stays: the start screen's "Start" finds it up.
        UIShowScreen(startScreen, "start")
        return
    end
    startScreenOnArrival = true
    SetProperty("game.ui.selectedlevelname", "")
    SetProperty("game.ui.selectedlevel", clearing)
    UIShowScreen("resources/hollowpinestorm/ui/loadingscreen.obx", "loading")
end

-- The welcome on its panel: its "OK" closes it, and so does play itself once it has gone on for a few seconds (the
-- start screen pauses the game, so its time does not count), so that it never stays over the player. It waits for
-- play to run in the clearing: over the start screen it would hide that screen's lowest buttons, and a player who
-- heads from there to another level never walks the clearing it greets them to.
local welcomeText = "Welcome to Hollow Pine Storm"
local welcomeShown = false
local welcomePending = false
local welcome = nil
local welcomePlay = 0
local welcomeSeconds = 4

local function ShowTheWelcomeOncePlayRuns()
    if not welcomePending then
        return
    end
    local going = GetProperty("game.ui.selectedlevel") or ""
    if OnTheCourse() or (going ~= "" and going ~= clearing) then
        return
    end
    welcomePending = false
    welcomeShown = true
    welcomePlay = 0
    welcome = UIShowScreen("resources/hollowpinestorm/ui/welcome.obx", "welcome")
    UISetWidgetText("MessageText", welcomeText)
    print("hollowpinestorm: " .. welcomeText)
end

local function CloseTheWelcomeInPlay(dt)
    if not welcome then
        return
    end
    welcomePlay = welcomePlay + dt
    if welcomePlay >= welcomeSeconds then
        -- Gone already when its "OK" closed it: closing nothing does nothing.
        welcome:CloseWidget()
        welcome = nil
        print("hollowpinestorm: the welcome closes as play goes on")
    end
end

function Update(dt)
    frames = frames + 1
    ShowTheWelcomeOncePlayRuns()
    CloseTheWelcomeInPlay(dt)
    FollowTheHealth()
    if GetProperty("game.ui.command") == "startscreen" then
        BackToTheStartScreen()
    end
    if GetProperty("demo.multi") then
        WatchTheOtherPlayer()
    end
    if frames == 1 and splashShown then
        FullScreenImage_End()
        print("hollowpinestorm: splash ended")
    end
    if frames == jumpRunFrame and tripState == "home" and GetProperty("demo.jumprun") == 1 then
        tripState = "jumprun"
        SetProperty("game.ui.selectedlevel", jumpRun)
        UIShowScreen("resources/hollowpinestorm/ui/loadingscreen.obx", "loading")
        print("hollowpinestorm: loading " .. jumpRun)
    end
    if frames == loadingFrame and tripState == "home" and OnTour() then
        tripState = "loading"
        SetProperty("game.ui.selectedlevel", hollow)
        UIShowScreen("resources/hollowpinestorm/ui/loadingscreen.obx", "loading")
        print("hollowpinestorm: loading " .. hollow)
    end
    if dungeonFrame and frames == dungeonFrame and tripState == "back" and OnTour() then
        tripState = "dungeon"
        SetProperty("game.ui.selectedlevel", dungeon)
        UIShowScreen("resources/hollowpinestorm/ui/loadingscreen.obx", "loading")
        print("hollowpinestorm: loading " .. dungeon)
    end
    if not onlineShown and GetProperty("demo.online") == 1 then
        onlineShown = true
        UIShowScreen("resources/hollowpinestorm/ui/onlinescreen.obx", "online")
        print("hollowpinestorm: the online screen opens")
    end
    if tripState == "hollow" and walkFrame and frames >= walkFrame then
        local player = GetPlayerWorldObject(0)
        if frames == walkFrame then
            print("hollowpinestorm: the player walks to the door")
        end
        if player then
            player:ApplyForce(0, push, 0)
        end
    end
    if ride[frames] ~= nil and OnTour() then
        local camera = GetProperty("demo.cameras.ride")
        local player = GetPlayerWorldObject(0)
        if camera and player and ride[frames] then
            SetCameraFocusObject(camera, player)
            ActivateCamera(camera, 0, 0)
            print("hollowpinestorm: the view rides on the player")
        elseif camera then
            DeactivateCamera(camera, 0, 0)
            print("hollowpinestorm: the view follows the player again")
        end
    end
    -- The footprints are debug drawing: only while the debug-lines switch (F6) is on.
    if GetProperty("demo.debug.lines") then
        for _, path in ipairs(paths) do
            local object = GetProperty(path)
            if object then
                local x, y, z = object:GetPosition()
                -- A little above the ground, so that the ground plane does not cover the lines.
                z = z + 0.02
                DrawDebugLine(x - half, y - half, z, x + half, y - half, z)
                DrawDebugLine(x + half, y - half, z, x + half, y + half, z)
                DrawDebugLine(x + half, y + half, z, x - half, y + half, z)
                DrawDebugLine(x - half, y + half, z, x - half, y - half, z)
                DrawDebugLine(x, y, z, x, y, z + 2 * half)
            end
        end
    end
end

function OnHeartbeat(now)
    print("hollowpinestorm: heartbeat at " .. now)
    beats = beats + 1
    SetProperty("demo.ui.progress", math.min(beats, 6) * 0.15 + 0.005)
end

function OnWorldActivate()
    print("hollowpinestorm: world activated")
    healthOf = nil
    activations = activations + 1
    SetProperty("demo.world.activations", activations)
    if tripState == "loading" then
        tripState = "hollow"
        walkFrame = frames + 20
        MeetTheCompanion()
    elseif tripState == "leaving" then
        tripState = "back"
        TellWhereTheyArrived()
    elseif tripState == "dungeon" then
        print("hollowpinestorm: down in the dungeon")
    elseif OnTheCourse() then
        print("hollowpinestorm: on the race course")
    end
end

function OnBeginPlay()
    print("hollowpinestorm: play begins")
    if not splashShown then
        splashShown = true
        DrawSplash()
    end
    if startScreenOnArrival then
        startScreenOnArrival = false
        UIShowScreen(startScreen, "start")
        print("hollowpinestorm: the start screen is up again")
    end
    -- The welcome is the walk's, not the race course's, and once a run: the clearing starting again brings no new one,
    -- and one still waiting when another level begins is dropped.
    welcomePending = not OnTheCourse() and not welcomeShown
    welcomeShown = true
    SetTimer(1, "OnHeartbeat", true)
    -- The player starts unhurt: the HUD's red bar full (kept off the whole number 1, which would be stored as an int).
    SetProperty("demo.hud.health", 0.999)
    -- The lookout completes by itself a moment later and says so from its "OnComplete".
    if IsMissionActive and not IsMissionActive("lookout") and not IsMissionComplete("lookout") then
        ActivateMission("lookout", "resources/hollowpinestorm/scripts/lookout.lua")
    end
end

function GetSummary(level)
    print("hollowpinestorm: summary of " .. level)
end
