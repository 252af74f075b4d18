-- The ranger's cabin: every few seconds the ranger walks out and lights the lanterns within reach.
print("ranger: at home in " .. SelfName)

function OnBeginPlay()
    SetTimer(3, "OnRound", true)
end

function OnRound()
    local found = GetWorldObject("ranger") == Self
    print(string.format("ranger: round at game time %.1f, found by tag %s, health %d", GetGameTime(), tostring(found),
                        Self:GetHealth()))
    for object in WorldObjectIterator() do
        if object ~= Self and string.find(object:GetTemplateName(), "lantern", 1, true) and Self:Distance(object) < 6 then
            object:SendMessage("CMessage_Activate")
        end
    end
end
