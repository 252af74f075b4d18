// libFuzzer's entry for one target, chosen when compiling: FUZZ_ENTRY names the function, FUZZ_NEEDS_FRAMEWORK says
// whether each input gets a framework of its own (fresh every time, so a finding reproduces from its input alone).
// The whole run happens in a temporary working folder with its own HOME.

#include "fuzz/FuzzTargets.h"
#include "support/TempWorkingFolder.h"

#include "framework/UI/UIRegisterClasses.h"
#include "framework/game/GameFramework.h"

namespace
{
CTempWorkingFolder* Folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UIRegisterClasses();
    Folder = new CTempWorkingFolder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (!FUZZ_NEEDS_FRAMEWORK)
        return FUZZ_ENTRY(data, size);
    NewTestFramework();
    FUZZ_ENTRY(data, size);
    CGameFramework::Game = nullptr;
    return 0;
}
