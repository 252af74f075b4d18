function OnBeginPlay() print('damaged: play begins') end
