-- The crate spawner above the plate: the plate's message arms it; for a few seconds after that the log counts the
-- crates it has dropped from the clearing's shared pool.
local armed = false
local watched = 0
local crates = 0

function HandleMessage(name)
    if armed then
        return
    end
    armed = true
    print("cratespawner: armed by " .. name)
end

function Update(dt)
    if not armed or watched > 5 then
        return
    end
    watched = watched + dt
    local active = SpawnerGetActive(GetProperty("demo.objects.cratepool"))
    if active and active > crates then
        crates = active
        print("cratespawner: crate " .. crates .. " dropped from the shared pool")
    end
end
