-- The application script of the demo game.
function OnWorldActivate()
    print("hollowpinestorm: world activated")
end

function OnBeginPlay()
    print("hollowpinestorm: play begins")
end
