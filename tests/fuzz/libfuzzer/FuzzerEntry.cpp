// libFuzzer's entry for one target, chosen when compiling: FUZZ_ENTRY names the function, FUZZ_NEEDS_FRAMEWORK says
// whether the target needs a framework: 0 none, 1 a fresh one for each input (so a finding reproduces from its input
// alone), 2 one made once and reset between inputs, for targets whose inputs cost far less than making a framework.
// The whole run happens in a temporary working folder with its own HOME.

#include "fuzz/FuzzTargets.h"
#include "support/TempWorkingFolder.h"

#include "framework/UI/UIRegisterClasses.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"

#include <algorithm>
#include <vector>

namespace
{
CTempWorkingFolder* Folder = nullptr;
// The resources the kept framework holds of its own; any other goes after each input.
std::vector<CWeakPointer<CResourceObject>> FrameworkResources;

void MakeKeptFramework()
{
    NewTestFramework();
    std::vector<CResourceObject*> resources;
    CResourceObject::ResourceManager.GetResourcesOfType(resources, Class_CResourceObject);
    FrameworkResources.assign(resources.begin(), resources.end());
}

// What an input may leave in the framework goes, as a fresh framework would have it: the world, the level's game
// components and its game description (read again by the next level that names it), and the resources it made. A
// finding that FuzzReplayTest (a fresh framework for each saved input) does not reproduce points at state left here.
void ResetKeptFramework()
{
    CGameFramework* game = CGameFramework::Game;
    if (!game)
        return;
    game->ActivateWorld(nullptr);
    game->DestroyLevelComponents();
    game->SetWorldGml(CFile::NonExistant);
    std::vector<CResourceObject*> resources;
    CResourceObject::ResourceManager.GetResourcesOfType(resources, Class_CResourceObject);
    for (CResourceObject* resource : resources)
    {
        bool const own = std::any_of(FrameworkResources.begin(), FrameworkResources.end(),
                                     [&](CWeakPointer<CResourceObject> const& kept) { return kept.Get() == resource; });
        if (!own)
        {
            // Every pointer to it becomes null, as when the framework's end deletes the resources.
            CResourceObject::ResourceManager.UnregisterResource(*resource);
            delete resource;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UIRegisterClasses();
    Folder = new CTempWorkingFolder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (FUZZ_NEEDS_FRAMEWORK == 0)
        return FUZZ_ENTRY(data, size);
    if (FUZZ_NEEDS_FRAMEWORK == 2)
    {
        if (!CGameFramework::Game)
            MakeKeptFramework();
        FUZZ_ENTRY(data, size);
        ResetKeptFramework();
        return 0;
    }
    NewTestFramework();
    FUZZ_ENTRY(data, size);
    CGameFramework::Game = nullptr;
    return 0;
}
