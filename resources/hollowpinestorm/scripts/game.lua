-- The application script of the demo game.
print("hollowpinestorm: application script loaded")

function OnHeartbeat(now)
    print("hollowpinestorm: heartbeat at " .. now)
end

function OnWorldActivate()
    print("hollowpinestorm: world activated")
end

function OnBeginPlay()
    print("hollowpinestorm: play begins")
    SetTimer(1, "OnHeartbeat", true)
end

function GetSummary(level)
    print("hollowpinestorm: summary of " .. level)
end
