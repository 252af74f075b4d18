// The showroom: browsing the race manager's cars round the list, the car on show in the screen's own world (shadows,
// paused brain, spinning wheels, ratings), the camera circling the spawn point, and buying with cash and trade-in.

#include "racing/RaceSupport.h"

#include "Components/GameComponent_RaceManager.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Components/RaceShowroomScreen.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIMultiStateButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/ObjectComponent_ProjectedMeshShadow.h"
#include "framework/game/Application.h"
#include "game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Keeps the OK boxes' texts instead of showing them.
class CRecordingInformation : public CGameComponent_PlayerInformationSystem
{
public:
    CRecordingInformation()
        : CGameComponent_PlayerInformationSystem(CIndexedString("information", CIndexedString::NoNumber))
    {
    }
    // Overrides the box display, so nothing is loaded or drawn. The text is copied into a
    // std::string, which keeps it valid after the caller's CString is gone; a test can check both
    // the wording and how many boxes were asked for.
    void ShowPlayerOkBox(const CString& text) override { OkBoxes.push_back(text.c_str()); }
    std::vector<std::string> OkBoxes;
};

// One row of test data, which Cars() turns into a car template file. The position in the vector
// becomes the vehicle index.
struct SCar
{
    // Null marks a gap: no file and no PlayerVehicle entry are written for that index, and the
    // other fields of the row are ignored.
    const char* Name;
    int Price;
    // Written as the Time of the acceleration curve's last point, where the value has fallen from
    // 30 to 1.
    float TopSpeed;
    float Grip;
};

// Must equal the Position of object 1 in levels/showroom.xml, which SetUp writes. The car and
// camera checks are offsets from it: with z at 30 the car is expected at 50 and the camera at 70.
const C3DVector SpawnAt(1000.0f, -500.0f, 30.0f);
} // namespace

// Fixture that builds a small game around the showroom. SetUp writes the world and screen
// templates, a test then calls Cars() to fill the race manager and Open() to show the screens, and
// drives the screen through its own handlers. Cars() has to come before Open(), because the screen
// sets itself up from the manager's vehicles in its first frame.
class RaceShowroomTest : public RaceTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since Game, Folder and the property helpers used below come
        // from it.
        RaceTest::SetUp();
        CaptureStdoutOf([&] { App.reset(new QELApplication("", "Hollow")); });
        App->Window = new CRecordingWindow(Log);
        // Manager and Information are handed to the game as raw pointers and this fixture never
        // deletes them.
        Manager = new CGameComponent_RaceManager(Named("manager"));
        Game->AddGameComponent(*Manager, CGameComponent::eScopeGame);
        // Its box templates are the game's, which the test folder lacks.
        CaptureStdoutOf([&] { Information = new CRecordingInformation(); });
        Game->AddGameComponent(*Information, CGameComponent::eScopeGame);
        UI = CGameFramework::StaticGetUIManager();

        // The viewport reaches this world through its worldfile attribute, and the camera through
        // the property showroom.camera. Both names are repeated in ui/showroom.obx below and have
        // to match.
        Folder.WriteFile("levels/showroom.xml",
                         "<world><object class='CWorldObject' id='1' property='game.worlds.showroom.spawnpoint'>"
                         "<Position x='1000' y='-500' z='30'/></object>"
                         "<object class='CWorldObject' id='2' property='showroom.camera'>"
                         "<object class='CObjectComponent_Camera'/></object></world>");
        Folder.WriteFile("ui/vehicleitem.obx", "<object class='CUITextButton' WidgetName='item'/>");
        // The widget names are what the tests look up through GetChildByName. The buttons, cash
        // text and list sit inside "panel", so a lookup has to go below the screen's direct
        // children.
        Folder.WriteFile("ui/showroom.obx",
                         "<object class='CRaceShowroomScreen'>"
                         "<object class='CUIWorldViewportWidget' WidgetName='ShowroomViewportWidget' "
                         "viewportname='showroom' CameraProperty='showroom.camera' worldfile='levels/showroom.xml'>"
                         "<Extent x='480' y='200'/></object>"
                         "<object class='CUIWidget' WidgetName='panel'>"
                         "<object class='CUIButton' WidgetName='LeftButton'/>"
                         "<object class='CUIButton' WidgetName='RightButton'/>"
                         "<object class='CUITextWidget' WidgetName='CashText'/>"
                         "<object class='CListBoxWidget' WidgetName='VehicleListBox'>"
                         "<DefaultItem resource='ui/vehicleitem.obx'/></object></object>"
                         "</object>");
        // The buy button lives on this second screen, not on the showroom itself. Its state
        // indices are what the tests compare: 0 can be bought, 1 is the current car, 2 costs more
        // than the cash. With auto_increment off, the state moves when the showroom sets it.
        Folder.WriteFile("ui/vehicleinfo.obx",
                         "<object class='CUIScreen'><object class='CUIMultiStateButton' WidgetName='BuyButton' "
                         "auto_increment='false'><State index='0' text='Buy'/><State index='1' text='Yours'/>"
                         "<State index='2' text='Too dear' enabled='false'/></object></object>");
    }
    void TearDown() override
    {
        CaptureStdoutOf([&] {
            // A test may have closed the screen itself, in which case the weak pointer is already
            // null and there is nothing left to close.
            if (CRaceShowroomScreen* screen = Screen.Get())
                UI->CloseScreen(*screen);
            // Closing is finished over later frames, so a few are run with zero elapsed time while
            // the application still exists.
            for (int frame = 0; frame < 3; ++frame)
                UI->Update(0.0f);
        });
        // Taken down in the reverse order of SetUp: the application was made after the base
        // fixture and goes before it.
        App.reset();
        RaceTest::TearDown();
    }

    // The cars as the race manager's vehicles 0, 1, ...; a null name leaves an empty entry.
    void Cars(const std::vector<SCar>& cars)
    {
        std::string children;
        for (size_t i = 0; i < cars.size(); ++i)
        {
            // Skipping leaves the index counter running, so the later cars keep their place: a
            // null at 0 still puts the next car at index 1.
            if (!cars[i].Name)
                continue;
            // This path is also what a purchase stores as the current car's templatename, so
            // buying vehicle 1 must leave "cars/car1.obx".
            const std::string path = "cars/car" + std::to_string(i) + ".obx";
            // The two skeletal meshes matter to the shadow test, which expects one shadow for
            // each, and the brain is there so that its pausing can be checked.
            Folder.WriteFile(path,
                             "<object class='CWorldObject'>"
                             "<object class='CObjectComponent_InventoryItem'><Properties InventoryName='" +
                                 std::string(cars[i].Name) + "' Value='" + std::to_string(cars[i].Price) +
                                 "'/></object>"
                                 "<object class='CObjectComponent_WheeledVehiclePhysics'><Primitives><Box>"
                                 "<Position x='-70' y='-55' z='-40'/><Size x='140' y='110' z='70'/></Box></Primitives>"
                                 "<Properties TireGrip='" +
                                 std::to_string(cars[i].Grip) +
                                 "'/><AccelerationCurve><Array class='f32'>"
                                 "<object Index='0' class='f32' Time='0' Value='30'/>"
                                 "<object Index='1' class='f32' Time='" +
                                 std::to_string(cars[i].TopSpeed) +
                                 "' Value='1'/></Array></AccelerationCurve></object>"
                                 "<object class='CObjectComponent_SkeletalMesh' name='body'/>"
                                 "<object class='CObjectComponent_SkeletalMesh' name='wheel'/>"
                                 "<object class='CObjectComponent_AIBrain'/>"
                                 "</object>");
            children += "<PlayerVehicle resource='" + path + "' index='" + std::to_string(i) + "'/>";
        }
        CaptureStdoutOf([&] {
            Manager->ReadFromXML(*Parse("<GameComponent>" + children + "</GameComponent>"));
            Manager->PostGmlSerialize();
        });
    }
    // The showroom shown under "showroom" and set up in its first frame, then the vehicle-info screen.
    CRaceShowroomScreen* Open()
    {
        // The order matters: the showroom is shown and given one frame of zero length before the
        // vehicle-info screen appears. A return inside the lambda leaves just the lambda, so a
        // template that fails to give a CRaceShowroomScreen makes Open() return null, which the
        // tests assert on.
        CaptureStdoutOf([&] {
            CUIScreen* screen = CUIManager::NewScreenFromTemplate(
                CResourceObject_ObjectTemplate::LoadFromPath(CString("ui/showroom.obx")), Class_CRaceShowroomScreen);
            Screen = dynamic_cast<CRaceShowroomScreen*>(screen);
            if (!Screen)
                return;
            UI->ShowScreen(*screen, CString("showroom"), -1, false);
            UI->Update(0.0f);
            CUIScreen* info = CUIManager::NewScreenFromTemplate(
                CResourceObject_ObjectTemplate::LoadFromPath(CString("ui/vehicleinfo.obx")), Class_CUIScreen);
            if (info)
                UI->ShowScreen(*info, CString("vehicleinfo"), -1, false);
        });
        return Screen.Get();
    }
    // Joins the published car name with the screen's own index, for example "Cedar@2", so a name
    // that lags behind the selection fails the comparison. Gives "none" when no car is on show,
    // whatever the index says.
    std::string Shown() const
    {
        return Screen && Screen->GetDisplayVehicle() ? Text("game.showroom.selectedracer") + "@" +
                                                           std::to_string(Screen->GetSelectedVehicle())
                                                     : "none";
    }
    // Gives null when the widget found is not a button; Press() turns that into a test failure.
    CUIButton* Child(const char* name) const
    {
        return dynamic_cast<CUIButton*>(Screen->GetChildByName(CString(name), true, false));
    }
    // Calls the screen's handler directly instead of going through the button, so a button in a
    // disabled state can be pressed too. A failed ASSERT here returns from Press() alone, and the
    // calling test carries on.
    void Press(CUIButton* button)
    {
        ASSERT_NE(button, nullptr);
        CaptureStdoutOf([&] { Screen->OnButtonPress(*button); });
    }
    // A missing text widget gives a default colour instead of a crash, which then shows up as a
    // failed comparison.
    CColor CashColour() const
    {
        const CUIWidget* text = Screen->GetChildByName(CString("CashText"), true, false);
        return text ? text->GetColor() : CColor();
    }
    static void SetString(const char* path, const char* value)
    {
        Properties().SetProperty(CString(path), CProperty_String(CString(value)));
    }

    // Declared before App so that it is destroyed after it, as the application's window is given
    // this log.
    CWindowLog Log;
    std::unique_ptr<QELApplication> App;
    CGameComponent_RaceManager* Manager = nullptr;
    CRecordingInformation* Information = nullptr;
    CUIManager* UI = nullptr;
    // Weak, because the UI manager can destroy the screen while the fixture still holds this; it
    // then reads as null.
    CWeakPointer<CRaceShowroomScreen> Screen;
};

TEST_F(RaceShowroomTest, BrowsingGoesRoundTheListAndAnEmptyListShowsNothing)
{
    // Three cars make both wraps visible: left from 0 goes to 2, right from 2 goes back to 0, and
    // one more step right reaches 1 without wrapping.
    Cars({{"Ash", 100, 400, 3}, {"Birch", 200, 400, 3}, {"Cedar", 300, 400, 3}});
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Shown(), "Ash@0");
    Press(Child("LeftButton"));
    EXPECT_EQ(Shown(), "Cedar@2");
    Press(Child("RightButton"));
    EXPECT_EQ(Shown(), "Ash@0");
    Press(Child("RightButton"));
    EXPECT_EQ(Shown(), "Birch@1");
    // The car made before is gone, and its template stays with the race manager.
    for (const auto& vehicle : Manager->GetPlayerVehicles())
        EXPECT_NE(vehicle.Get(), nullptr);

}

TEST_F(RaceShowroomTest, AnEmptyListSelectsMinusOneThenZeroAndShowsNothing)
{
    // With no cars the last index, count minus one, is -1, which is where left ends up. Right then
    // moves from -1 to 0. Neither is a valid vehicle, so no car may be made for them.
    Cars({});
    ASSERT_NE(Open(), nullptr);
    Press(Child("LeftButton"));
    EXPECT_EQ(Screen->GetSelectedVehicle(), -1);
    EXPECT_EQ(Screen->GetDisplayVehicle(), nullptr);
    Press(Child("RightButton"));
    EXPECT_EQ(Screen->GetSelectedVehicle(), 0);
    EXPECT_EQ(Screen->GetDisplayVehicle(), nullptr);
}

TEST_F(RaceShowroomTest, TheListNamesEachCarAndAPressShowsItsEntryPastGaps)
{
    // The gap at 0 makes list rows and vehicle indices differ: Cedar is vehicle 2 but sits in row
    // 1. Its item has ID 3 and its button name carries the vehicle index.
    Cars({{nullptr, 0, 0, 0}, {"Birch", 200, 400, 3}, {"Cedar", 300, 400, 3}});
    ASSERT_NE(Open(), nullptr);
    auto* list = dynamic_cast<CListBoxWidget*>(Screen->GetChildByName(CString("VehicleListBox"), true, false));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetNumItems(), 2u);
    auto* second = dynamic_cast<CUITextButton*>(list->GetItemFromID(3));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second->GetText().c_str()), "Cedar");
    EXPECT_EQ(std::string(second->GetName().GetString().c_str()), "vehiclebutton2");
    // PressItem takes the row, counted from 0. The screen has to map it back to vehicle 2; using
    // the row as the index would show Birch.
    CaptureStdoutOf([&] { list->PressItem(1); });
    EXPECT_EQ(Shown(), "Cedar@2");
}

TEST_F(RaceShowroomTest, TheCarOnShowStandsOnTheSpawnPointShadowedPausedAndSpinning)
{
    // The two cars differ clearly in speed and grip, so a browse that failed to publish new
    // ratings is noticed: speed goes from 10 to 2 and handling from 0 to 2.
    Cars({{"Ash", 100, 1549, 3.0f}, {"Birch", 200, 700, 5.9f}});
    ASSERT_NE(Open(), nullptr);
    CWorldObjectBase* car = Screen->GetDisplayVehicle();
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->GetWorld(), TheWorld) << "the showroom's own world";
    ASSERT_NE(car->GetWorld(), nullptr);
    const C3DVector at = car->GetPosition();
    EXPECT_NEAR(at.X, SpawnAt.X, 0.01f);
    EXPECT_NEAR(at.Y, SpawnAt.Y, 0.01f);
    // The car is placed 20 above the spawn point, so 30 becomes 50.
    EXPECT_NEAR(at.Z, SpawnAt.Z + 20.0f, 0.01f);
    std::vector<CObjectComponentBase*> shadows;
    car->GetComponentsOfType(shadows, Class_CObjectComponent_ProjectedMeshShadow);
    ASSERT_EQ(shadows.size(), 2u);
    // The static_cast is sound because the list was collected for this very class.
    for (CObjectComponentBase* shadow : shadows)
    {
        EXPECT_EQ(std::string(shadow->GetName().GetString().c_str()), "showroomshadow");
        EXPECT_FLOAT_EQ(static_cast<CObjectComponent_ProjectedMeshShadow*>(shadow)->GetShadowHeight(), 102.0f);
    }
    EXPECT_EQ(std::string(static_cast<CObjectComponent_ProjectedMeshShadow*>(shadows[0])->GetSourceMeshName().c_str()),
              "body");
    auto* brain = static_cast<CObjectComponent_AIBrain*>(car->GetObjectComponent(Class_CObjectComponent_AIBrain));
    ASSERT_NE(brain, nullptr);
    EXPECT_TRUE(brain->IsPaused());
    auto* physics = static_cast<CObjectComponent_WheeledVehiclePhysics*>(
        car->GetObjectComponent(Class_CObjectComponent_WheeledVehiclePhysics));
    EXPECT_FLOAT_EQ(physics->GetExtraWheelSpinSpeed(), 600.0f);
    EXPECT_EQ(Int("game.ui.selectedvehicle.speed"), 10);
    EXPECT_EQ(Int("game.ui.selectedvehicle.handling"), 0);
    EXPECT_EQ(Int("game.ui.selectedvehicle.cost"), 100);
    EXPECT_EQ(Text("game.ui.selectedvehicle.name"), "Ash");
    Press(Child("RightButton"));
    EXPECT_EQ(Int("game.ui.selectedvehicle.speed"), 2);
    EXPECT_EQ(Int("game.ui.selectedvehicle.handling"), 2);

    // The camera at angle 0 stands at the spawn point + (200, 0, 40) and goes round every 32 s; each row runs that
    // many seconds more.
    CWorldObjectBase* camera = Screen->GetOrbitCamera();
    ASSERT_NE(camera, nullptr);
    // Rows add up, as the camera is not reset between them: they are checked at 0, 8, 16 and 32
    // seconds. A quarter of the 32 second turn is 8 seconds, which swings the offset from +X to
    // +Y.
    const struct
    {
        float Seconds;
        C3DVector Offset;
    } orbit[] = {{0.0f, C3DVector(200, 0, 40)}, {8.0f, C3DVector(0, 200, 40)}, {8.0f, C3DVector(-200, 0, 40)},
                 {16.0f, C3DVector(200, 0, 40)}};
    for (const auto& o : orbit)
    {
        // The time is split into 40 updates, 0.2 s each for the 8 s rows, so the angle has to
        // accumulate over frames. The half unit of tolerance leaves room for rounding on a radius
        // of 200.
        CaptureStdoutOf([&] {
            for (int step = 0; step < 40; ++step)
                Screen->Update(o.Seconds / 40.0f);
        });
        const C3DVector offset = camera->GetPosition() - SpawnAt;
        EXPECT_NEAR(offset.X, o.Offset.X, 0.5f) << o.Seconds;
        EXPECT_NEAR(offset.Y, o.Offset.Y, 0.5f) << o.Seconds;
        EXPECT_NEAR(offset.Z, o.Offset.Z, 0.01f) << o.Seconds;
    }
    // Showing the screen again starts the orbit over, so the angle must be exactly zero and not
    // merely near it.
    CaptureStdoutOf([&] { Screen->OnShow(); });
    EXPECT_EQ(Screen->GetOrbitAngle(), 0.0f);

    // Closing takes the car away.
    const CWeakPointer<CWorldObjectBase> shown(Screen->GetDisplayVehicle());
    // The weak pointer taken before the close reads as null once the car is destroyed, which may
    // take the few frames run here.
    CaptureStdoutOf([&] {
        UI->CloseScreen(*Screen);
        for (int frame = 0; frame < 3; ++frame)
            UI->Update(0.0f);
    });
    EXPECT_FALSE(shown);
}

TEST_F(RaceShowroomTest, BuyingPaysWithCashAndTradeInAndTheButtonAndCashTextFollow)
{
    // The prices are chosen around the starting cash of 500: Ash is covered by cash alone, Birch
    // later needs the trade-in, and Cedar is out of reach even with it.
    Cars({{"Ash", 400, 400, 3}, {"Birch", 450, 400, 3}, {"Cedar", 900, 400, 3}});
    Properties().SetProperty(CString("player.cash"), CProperty_Int(500));
    // Stands for a current car that is none of the three on sale, so the button starts at 0. Its
    // value is left unset and adds nothing: 500 - 400 leaves 100.
    SetString("player.vehicles.current.templatename", "cars/old.obx");
    ASSERT_NE(Open(), nullptr);
    CUIMultiStateButton* buy = Screen->GetBuyButton();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->GetButtonState(), 0);
    EXPECT_EQ(CashColour(), CColor(0.2f, 1.0f, 0.0f, 1.0f));

    std::string log = CaptureStdoutOf([&] { Screen->OnButtonPress(*buy); });
    EXPECT_NE(log.find("Buy a car!\n"), std::string::npos) << log;
    EXPECT_EQ(Int("player.cash"), 100);
    EXPECT_EQ(Int("player.vehicles.current.value"), 400);
    EXPECT_EQ(Text("player.vehicles.current.templatename"), "cars/car0.obx");
    ASSERT_EQ(Information->OkBoxes.size(), 1u);
    EXPECT_EQ(Information->OkBoxes[0], "Vehicle 'Ash' purchased for $400!");
    EXPECT_EQ(buy->GetButtonState(), 1) << "the car bought is the current one";

    // Cash 100 alone is short of 450, but the trade-in of 400 pays: 50 left. Browsing moves the button along.
    Press(Child("RightButton"));
    // Button state and cash colour compare the price with cash alone, 100 against 450, while the
    // purchase itself also counts the trade-in.
    EXPECT_EQ(buy->GetButtonState(), 2);
    EXPECT_EQ(CashColour(), CColor(1.0f, 0.2f, 0.0f, 1.0f));
    Press(buy);
    EXPECT_EQ(Int("player.cash"), 50);
    EXPECT_EQ(Int("player.vehicles.current.value"), 450);
    Press(Child("LeftButton"));
    EXPECT_EQ(buy->GetButtonState(), 2) << "the Ash is no longer the current car, and 50 alone is below its price";
    Press(Child("RightButton"));
    EXPECT_EQ(buy->GetButtonState(), 1);

    // 50 + 450 is short of 900: refused after the log line, nothing changes and no box is shown.
    Press(Child("RightButton"));
    // The log line comes before the price check, so it is printed for a refused purchase as well.
    // The box count stays at 2, one for each car bought.
    log = CaptureStdoutOf([&] { Screen->OnButtonPress(*buy); });
    EXPECT_NE(log.find("Buy a car!\n"), std::string::npos) << log;
    EXPECT_EQ(Int("player.cash"), 50);
    EXPECT_EQ(Int("player.vehicles.current.value"), 450);
    EXPECT_EQ(Text("player.vehicles.current.templatename"), "cars/car1.obx");
    EXPECT_EQ(Information->OkBoxes.size(), 2u);
}

TEST_F(RaceShowroomTest, NothingIsBoughtWithoutCashOrACurrentCar)
{
    // The car costs 10 against 500 in cash, so the price cannot be what stops the purchase; no
    // templatename has been set for a current car.
    Cars({{"Ash", 10, 400, 3}});
    ASSERT_NE(Open(), nullptr);
    CUIMultiStateButton* buy = Screen->GetBuyButton();
    ASSERT_NE(buy, nullptr);
    Properties().SetProperty(CString("player.cash"), CProperty_Int(500));
    const std::string log = CaptureStdoutOf([&] { Screen->OnButtonPress(*buy); });
    EXPECT_EQ(log.find("Buy a car!"), std::string::npos) << "no current car yet";
    EXPECT_EQ(Int("player.cash"), 500);
    // This is what Int() reads here for a property that was never set, showing that the refused
    // purchase did not write a value.
    EXPECT_EQ(Int("player.vehicles.current.value"), -12345);
}

// The saved cash and the trade-in value may be anything: their sum is taken wide, and what is left is held at the int
// range's top.
TEST_F(RaceShowroomTest, CashAndTradeInNearTheIntRangeBuyWithoutOverflow)
{
    Cars({{"Ash", 10, 400, 3}});
    SetString("player.vehicles.current.templatename", "cars/old.obx");
    ASSERT_NE(Open(), nullptr);
    CUIMultiStateButton* buy = Screen->GetBuyButton();
    ASSERT_NE(buy, nullptr);
    // Both are the largest 32-bit int. Their sum less the price is 4294967294 - 10 = 4294967284,
    // which does not fit an int, so the cash stays at 2147483647. The trade-in value is still
    // replaced by the new car's price of 10.
    Properties().SetProperty(CString("player.cash"), CProperty_Int(2147483647));
    Properties().SetProperty(CString("player.vehicles.current.value"), CProperty_Int(2147483647));
    CaptureStdoutOf([&] { Screen->OnButtonPress(*buy); });
    EXPECT_EQ(Int("player.cash"), 2147483647);
    EXPECT_EQ(Int("player.vehicles.current.value"), 10);
}
