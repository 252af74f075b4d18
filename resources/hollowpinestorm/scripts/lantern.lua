-- A lantern on a post: it bobs in the wind and lights up when it is sent a message.
local up = true

function OnBeginPlay()
    SetTimer(0.5, "OnBob", true)
end

function OnBob()
    local x, y, z = Self:GetPosition()
    if up then z = z + 0.05 else z = z - 0.05 end
    up = not up
    Self:SetPosition(x, y, z)
end

function HandleMessage(name)
    local x = Self:GetPosition()
    print("lantern: the one at x " .. x .. " lit by " .. name)
end
