// The showroom run of the README: "Showroom" on the start screen, the red car on show in the showroom's own world,
// ">" to the purple one, "Buy", "OK" and "Back"; a probe looks at the car on show while the showroom is open.

#include "Components/RaceShowroomScreen.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIMultiStateButton.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_ProjectedMeshShadow.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "support/PngPicture.h"
#include "support/ProbedDemoRun.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The two flags start true and are and-ed frame by frame, and the miss starts at zero and only
// grows, so a probe that never saw a car would leave them at passing values. The car list and the
// camera frame count are what show that it did look.
struct SShowroomSeen
{
    // The names of the cars shown, in the order first seen, with the buy button's state then.
    std::vector<std::string> Cars;
    // Grows together with Cars, so the same index in both describes one sighting.
    std::vector<int> States;
    size_t MostShadows = 0;
    bool BrainsPaused = true;
    bool OwnWorld = true;
    float FarthestCameraMiss = 0.0f;
    int CameraFrames = 0;
};
// Global because the test hands over only the probe's type and never holds the probe itself; the
// record has to outlast the run.
SShowroomSeen ShowroomSeen;

class CShowroomProbe : public CGameComponent
{
public:
    CShowroomProbe() : CGameComponent(CIndexedString(CString("ShowroomProbe"), CIndexedString::NoNumber)) {}
    // Without this, a pause of the game while the showroom is open could leave the record empty.
    bool UpdateWhenPaused() const override { return true; }
    void PostWorldUpdate(float) override
    {
        CUIManager* ui = CGameFramework::StaticGetUIManager();
        auto* screen = ui ? dynamic_cast<CRaceShowroomScreen*>(ui->GetScreen(CString("showroom"))) : nullptr;
        CWorldObjectBase* car = screen ? screen->GetDisplayVehicle() : nullptr;
        // Also covers a missing UI manager or screen, as each gives a null car; past this point
        // the screen can be used unchecked.
        if (!car)
            return;
        const auto* item = static_cast<const CObjectComponent_InventoryItem*>(
            car->GetObjectComponent(Class_CObjectComponent_InventoryItem));
        const std::string name = item ? item->InventoryName.c_str() : "?";
        const CUIMultiStateButton* buy = screen->GetBuyButton();
        // -1 stands for no button, which keeps it apart from the 0 and 1 the test expects.
        const int state = buy ? buy->GetButtonState() : -1;
        // A sighting is added only when the name or the state differs from the last one, so many
        // frames of one view make one entry. Buying the Dormouse changes its state from 0 to 1 and
        // so lists it a second time. The empty check must come first, since back() needs an
        // element.
        if (ShowroomSeen.Cars.empty() || ShowroomSeen.Cars.back() != name || ShowroomSeen.States.back() != state)
        {
            ShowroomSeen.Cars.push_back(name);
            ShowroomSeen.States.push_back(state);
        }
        std::vector<CObjectComponentBase*> shadows;
        car->GetComponentsOfType(shadows, Class_CObjectComponent_ProjectedMeshShadow);
        // The list is filled anew each frame, so this keeps the highest count of a single frame,
        // not a sum over the run.
        ShowroomSeen.MostShadows = std::max(ShowroomSeen.MostShadows, shadows.size());
        const auto* brain =
            static_cast<const CObjectComponent_AIBrain*>(car->GetObjectComponent(Class_CObjectComponent_AIBrain));
        // A car with no brain counts as paused; one frame with a running brain turns the flag
        // false for good.
        ShowroomSeen.BrainsPaused = ShowroomSeen.BrainsPaused && (!brain || brain->IsPaused());
        ShowroomSeen.OwnWorld = ShowroomSeen.OwnWorld && car->GetWorld() && car->GetWorld() != Owner->GetCurrentWorld();
        // The camera circles 200 out and 40 up from the spot the showroom's world publishes.
        const auto* spot = static_cast<const CProperty_ObjectReference*>(Owner->GetGameProperties().GetProperty(
            CString("game.worlds.showroom.spawnpoint"), PropertyType_Object));
        // Stays null while the property is unset or holds no world object; such a frame is left
        // out of the camera check.
        const auto* spawn = spot ? dynamic_cast<const CWorldObjectBase*>(spot->GetObject()) : nullptr;
        const CWorldObjectBase* camera = screen->GetOrbitCamera();
        if (camera && spawn)
        {
            const C3DVector offset = camera->GetPosition() - spawn->GetPosition();
            const float out = std::sqrt(offset.X * offset.X + offset.Y * offset.Y);
            // The two errors are added as absolute values so that they cannot cancel out: an
            // offset of (120, 160, 41) is 200 out and 41 up, a miss of 0 + 1 = 1.
            ShowroomSeen.FarthestCameraMiss =
                std::max(ShowroomSeen.FarthestCameraMiss, std::fabs(out - 200.0f) + std::fabs(offset.Z - 40.0f));
            ++ShowroomSeen.CameraFrames;
        }
    }
};
} // namespace

TEST(DemoShowroom, TheShowroomRunShowsTheCarsAndBuysThePurpleOne)
{
    namespace fs = std::filesystem;
    CTempWorkingFolder folder;
    // Clears what an earlier repetition in the same process recorded, which would otherwise stay
    // at the front of the lists.
    ShowroomSeen = SShowroomSeen();
    std::string log;
    const int result = RunProbedDemo<CShowroomProbe>(folder, "resources/hollowpinestorm/showroom.events", log);
    EXPECT_EQ(result, 0);

    // The Ember first, the current car ("Yours"); the Dormouse for sale, then bought.
    EXPECT_EQ(ShowroomSeen.Cars, (std::vector<std::string>{"Ember", "Dormouse", "Dormouse"}));
    EXPECT_EQ(ShowroomSeen.States, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(ShowroomSeen.MostShadows, 5u) << "a shadow for the body and each wheel";
    EXPECT_TRUE(ShowroomSeen.BrainsPaused);
    EXPECT_TRUE(ShowroomSeen.OwnWorld);
    EXPECT_GT(ShowroomSeen.CameraFrames, 100);
    EXPECT_LT(ShowroomSeen.FarthestCameraMiss, 0.01f);
    EXPECT_NE(log.find("startscreen: the showroom with $100"), std::string::npos) << log;
    EXPECT_NE(log.find("Buy a car!\n"), std::string::npos);
    EXPECT_NE(log.find("Vehicle 'Dormouse' purchased for $80!"), std::string::npos);
    EXPECT_NE(log.find("vehicleinfo: back to the start screen with $20"), std::string::npos);

    // Closing the showroom saved the purchase.
    CPropertyTree saved;
    const CFile progressFile(CString((folder.UserData() + "/scripted/game/progress.xml").c_str()));
    // The tree is filled through the reference capture; whatever the reader prints is kept out of
    // the test's own output.
    CaptureStdoutOf([&] { saved.ReadFromFile(progressFile, false); });
    const auto* cash = saved.GetProperty<CProperty_Int>(CString("player.cash"), false);
    const auto* value = saved.GetProperty<CProperty_Int>(CString("player.vehicles.current.value"), false);
    const auto* car = saved.GetProperty<CProperty_String>(CString("player.vehicles.current.templatename"), false);
    // Stops here if a property is missing, since the checks below dereference all three.
    ASSERT_TRUE(cash && value && car);
    // The $100 at the start less the $80 price.
    EXPECT_EQ(cash->GetValue(), 20);
    EXPECT_EQ(value->GetValue(), 80);
    EXPECT_EQ(std::string(car->GetValue().c_str()), "resources/hollowpinestorm/objects/playercar_purple.obx");

    for (const char* name : {"frames/showroom-00-ember.png", "frames/showroom-01-dormouse.png",
                             "frames/showroom-02-bought.png", "frames/showroom-03-start.png"})
    {
        // Names the picture in a failure, as all four share one check.
        SCOPED_TRACE(name);
        EXPECT_GT(ReadPngPicture(folder.Path() + "/" + name, PNG_FORMAT_RGB).Width, 0u);
    }
}
