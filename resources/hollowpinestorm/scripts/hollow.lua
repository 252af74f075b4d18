-- The hollow's level script.
function OnWorldActivate(name)
    print("hollow: hollow activated")
end
