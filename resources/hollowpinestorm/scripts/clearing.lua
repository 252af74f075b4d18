-- The level script of the clearing.
-- Self is the level name.
print("clearing: level script loaded as " .. Self)

function OnWindRises(now)
    print("clearing: the wind rises at " .. now)
end

function OnWorldActivate(levelName)
    print("clearing: " .. levelName .. " activated")
end

function OnBeginPlay()
    print("clearing: play begins in " .. (GetWorldFileName() or "no current world"))
    SetTimer(2, "OnWindRises", true)
    PostBoardMissions()
    SetTimer(SparksFirst, "OnFirstSparks", false)
    SetTimer(CheerFirst, "OnFirstCheer", false)
end

function OnObjectRemovedFromWorld(object)
    print("clearing: an object left the world")
end

function OnObjectAddedToWorld(object)
    print("clearing: an object joined the world")
end

-- The mission board's two missions, posted once (a mission taken or done is not posted again on a later visit). The
-- lookout, which the game script starts itself, is not among them.
function PostBoardMissions()
    for _, name in ipairs({"cabin", "campfire"}) do
        if RegisterMission and not IsMissionActive(name) and not IsMissionComplete(name) then
            RegisterMission(name, "resources/hollowpinestorm/scripts/boardmission.lua")
        end
    end
end

-- Sparks burst from the campfire every few seconds of game time, just over its ring of stones; the first burst comes
-- soon after play begins.
SparksFirst = 1.9
SparksEvery = 3
function OnSparksFly(now)
    if CreateParticles("resources/hollowpinestorm/particles/firesparks.ptx", 0, -5, 0.35) then
        print("clearing: sparks fly from the campfire at " .. now)
    end
end

function OnFirstSparks(now)
    OnSparksFly(now)
    SetTimer(SparksEvery, "OnSparksFly", true)
end

-- The spectator by the flame stops and cheers every few seconds of game time, then walks on once the cheer is over.
CheerFirst = 1.8
CheerEvery = 5
CheerStop = 2
function OnSpectatorCheers(now)
    local spectator = GetProperty("demo.objects.spectator")
    if spectator then
        spectator:SetAIProperty("DesiredSpeed", 0, "")
        spectator:PlayAnimation("cheer")
        SetTimer(CheerStop, "OnSpectatorWalksOn", false)
        print("clearing: the spectator cheers at " .. now)
    end
end

function OnSpectatorWalksOn(now)
    local spectator = GetProperty("demo.objects.spectator")
    if spectator then
        spectator:SetAIProperty("DesiredSpeed", 1, "")
    end
end

function OnFirstCheer(now)
    OnSpectatorCheers(now)
    SetTimer(CheerEvery, "OnSpectatorCheers", true)
end
