-- The ranger's cabin: every few seconds the ranger walks out and lights the lanterns within reach.
print("ranger: at home in " .. SelfName)

-- The levels place their lanterns and never spawn one, so the world is searched for them once, on the first round;
-- each round then lights those still there and within reach (they bob, and may be carried off). A search of the whole
-- world each round cost every copy of the cabin a pass over every object of a large level.
local lanterns

local function FindLanterns()
    lanterns = {}
    for object in WorldObjectIterator() do
        if object ~= Self and string.find(object:GetTemplateName(), "lantern", 1, true) then
            lanterns[#lanterns + 1] = object
        end
    end
end

function OnBeginPlay()
    SetTimer(3, "OnRound", true)
end

function OnRound()
    local found = GetWorldObject("ranger") == Self
    print(string.format("ranger: round at game time %.1f, found by tag %s, health %d", GetGameTime(), tostring(found),
                        Self:GetHealth()))
    if not lanterns then
        FindLanterns()
    end
    for _, lantern in ipairs(lanterns) do
        if IsValid(lantern) and Self:Distance(lantern) < 6 then
            lantern:SendMessage("CMessage_Activate")
        end
    end
end
