-- A lantern lying in the clearing: whoever bumps into it and carries an inventory picks it up, and it moves into the
-- right hand of their figure.
function OnTouch(lantern, toucher)
    toucher:AddInventoryItem(Self)
    if toucher:HasObjectInInventory("Lantern") then
        print("pickup: the lantern is in the hand of " .. toucher:GetName())
    end
end
