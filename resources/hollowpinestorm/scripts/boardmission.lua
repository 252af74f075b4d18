-- The missions of the clearing's mission board, one script for both: each is done when the player comes within reach
-- of its place, and its reward then goes to the player's purse. The manager asks "IsComplete" every frame.
local missions = {
    cabin = {short = "Check the cabin", summary = "Look in on the ranger's cabin and see that its stove is lit.",
             reward = 100, x = 0, y = 0, reach = 3},
    campfire = {short = "Tend the campfire", summary = "Stoke the campfire before the storm breaks.",
                reward = 250, x = 0, y = -5, reach = 1.5},
}

function GetShortSummary(name)
    return missions[name] and missions[name].short or ""
end

function GetSummary(name)
    return missions[name] and missions[name].summary or ""
end

function GetRewardCurrency(name)
    return missions[name] and missions[name].reward or 0
end

function OnActivate(name)
    print("hollowpinestorm: mission " .. name .. " begins")
end

function IsComplete(name)
    local mission = missions[name]
    local player = GetPlayerWorldObject(0)
    if not mission or not player then
        return false
    end
    local x, y = player:GetPosition()
    return (x - mission.x) ^ 2 + (y - mission.y) ^ 2 < mission.reach ^ 2
end

function OnComplete(name)
    local player = GetPlayerWorldObject(0)
    if player and missions[name] then
        player:AddCurrency(missions[name].reward)
        print("hollowpinestorm: mission " .. name .. " complete, " .. missions[name].reward .. " paid, the player holds "
              .. player:GetCurrency())
    end
end
