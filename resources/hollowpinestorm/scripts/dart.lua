-- A dart of ours, launched across the clearing as play begins: only the speed it is given counts, since it flies
-- along its nose; it stops where it strikes the fence.
function OnBeginPlay()
    Self:SetVelocity(0, 3, 0)
    print("dart: launched")
end
