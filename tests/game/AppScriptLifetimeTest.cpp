// The application script replaced from inside one of its own calls: the call finishes on the script it started in.

#include "framework/core/Script.h"
#include "framework/game/GameComponent.h"
#include "framework/game/GameFramework.h"

#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Offers the application script "Reopen", which opens the application script again from its file.
class CReopeningComponent : public CGameComponent
{
public:
    CReopeningComponent() : CGameComponent(CIndexedString(CString("Reopening"), CIndexedString::NoNumber)) {}
    void RegisterScriptFunctions(void*, CScript* script) const override
    {
        script->RegisterScriptFunction(Reopen, "Reopen");
    }

private:
    static int Reopen(CScript*)
    {
        CGameFramework::Game->SetScript(CFile("game/app.lua"));
        return 0;
    }
};
} // namespace

TEST(AppScriptLifetime, ApplicationScriptReopenedFromItsOwnCallFinishesThatCall)
{
    CTempWorkingFolder folder;
    folder.WriteFile("game/app.lua", "print('app: loaded')\n"
                                     "function OnBeginPlay() Reopen() print('app: call finished') end\n");
    CGameFramework* game = nullptr;
    CaptureStdoutOf([&] {
        game = NewTestFramework();
        game->AddGameComponent(*new CReopeningComponent, CGameComponent::eScopeGame);
        game->SetScript(CFile("game/app.lua"));
    });
    const std::string log = CaptureStdoutOf([&] { game->BeginPlay(); });
    EXPECT_NE(log.find("app: loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("app: call finished"), std::string::npos) << log;
    // The reopened script answers the next call.
    const std::string again = CaptureStdoutOf([&] { game->BeginPlay(); });
    EXPECT_NE(again.find("app: call finished"), std::string::npos) << again;
    CaptureStdoutOf([&] { delete game; });
}
