// A race being set up and started: the settings it makes sure of, the vehicle template it publishes, the grid of
// players' and AI racers' cars spawned as a world is about to activate, begin play (graphics quality, network roles,
// held cars, the chopper spawner) and the start given by the start screen's signal, player events and the world's end.

#include "racing/RaceSupport.h"

#include "Components/ObjectComponent_WheeledVehicleInput.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Components/UIWidgetComponent_SignalStartRace.h"
#include "Platform/Platform_Blackberry/Platform.h"
#include "Platform/opengles/ClientRenderer.h"
#include "framework/UI/UIManager.h"
#include "framework/components/ObjectComponent_WorldEntryPoint.h"
#include "framework/network/GameComponent_Network.h"
#include "support/GLTestContext.h"
#include "support/LogLines.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A car of the box's size with a racer and, as given, a brain, a vehicle body or a player input.
std::string CarTemplate(const char* extra)
{
    // The extra text is placed inside the object after the racer, so Brain, Vehicle or both joined
    // together each give one well-formed template.
    return std::string("<object class='CWorldObject'><object class='CObjectComponent_Physics'><Primitives><Box>"
                       "<Size x='40' y='20' z='16'/></Box></Primitives></object>"
                       "<object class='CObjectComponent_CheckpointRacer'/>") +
           extra + "</object>";
}

const char* const Brain = "<object class='CObjectComponent_AIBrain'/>";
const char* const Vehicle = "<object class='CObjectComponent_WheeledVehiclePhysics'/>";

// A test lays entry points, reads the AI racers, makes the settings with Grid and then calls
// Activate, which spawns the cars. Slots, RacerObject and the small helpers below read the outcome
// back from the property tree and from the cars' components.
class RaceSetupTest : public RaceTest
{
protected:
    // The player's template has a vehicle body and no brain, the three AI templates a brain and no
    // vehicle body. With these files BrainOf therefore finds nothing on the player's car and
    // IsHeld is false for an AI car. Tests that need something else point the player at an AI
    // template or rewrite a file.
    void SetUp() override
    {
        RaceTest::SetUp();
        Folder.WriteFile("cars/player.obx", CarTemplate(Vehicle));
        for (const char* name : {"ada", "bo", "cy"})
            Folder.WriteFile(std::string("cars/") + name + ".obx", CarTemplate(Brain));
        // The grid spawns a player's car from the path held here. Tests change it to give the
        // player a car with a brain, or to name a file that does not exist.
        Properties().SetProperty(CString("player.vehicles.current.templatename"), CProperty_String("cars/player.obx"));
        Players()->SetPlayerName(0, CString("Me"));
    }
    void TearDown() override
    {
        // The device answers are static and the tests change the manufacturer and the CPU rating,
        // so they go back to their defaults before the next test.
        CPlatform::Device() = CPlatform::CDeviceAnswers();
        RaceTest::TearDown();
    }

    // Detaches the node from its parent and then deletes it, so the caller of RemoveChild is the
    // one that frees it. A failed ASSERT leaves this helper alone; the calling test runs on and is
    // marked as failed.
    static void RemoveBranch(const char* path)
    {
        CPropertyTreeNode* node = Properties().GetPropertyNode(CString(path));
        ASSERT_NE(node, nullptr) << path;
        CPropertyTreeNode* parent = node->GetParent();
        ASSERT_NE(parent, nullptr);
        parent->RemoveChild(*node);
        delete node;
    }
    // A missing property reads as false, too. Where a test must tell false from absent, it first
    // checks that GetProperty finds the property.
    static bool Bool(const char* path)
    {
        const CProperty_Bool* property = Properties().GetProperty<CProperty_Bool>(CString(path), false);
        return property && property->GetValue();
    }
    static CGameComponent_PlayerManager* Players() { return CGameFramework::StaticGetPlayerManager(); }

    // Entry points 0 .. count - 1, 1000 apart along Y.
    void Entries(std::initializer_list<unsigned int> indexes)
    {
        // The index is written into the position, entry 3 standing at Y = 3000, so that Slots can
        // tell from a car's place which entry it was given. The height of 50 comes back in the
        // check of the cars' heights.
        for (unsigned int index : indexes)
        {
            CWorldObject* object = NewObject(("entry" + std::to_string(index)).c_str(), false);
            object->SetPosition(C3DVector(0.0f, 1000.0f * static_cast<float>(index), 50.0f));
            auto* entry = new CObjectComponent_WorldEntryPoint(Named("entry"));
            // Set before the object joins the world, so the entry point is complete by the time
            // anything can look it up there.
            entry->EntryIndex = index;
            object->AddObjectComponent(*entry, true);
            TheWorld->AddObject(*object, true);
        }
    }
    // Gives the race its list of templates, each paired with a driver's name. Extra racers go
    // inside the same AIRacers element, behind the three standard ones.
    void AIRacers(const char* extra = "")
    {
        CaptureStdoutOf([&] {
            Race->ReadFromXML(*Parse(std::string("<GameComponent><AIRacers><Racer resource='cars/ada.obx' name='Ada'/>"
                                                 "<Racer resource='cars/bo.obx' name='Bo'/>"
                                                 "<Racer resource='cars/cy.obx' name='Cy'/>") +
                                     extra + "</AIRacers></GameComponent>"));
        });
    }
    // The names ask for drivers for the AI slots in order, from slot 1 on; slots without a usable
    // name draw from the templates left. The settings are returned for tests that take them away
    // from the race again.
    CObjectComponent_CheckpointRaceSettings* Grid(int total, int maxPlayers, std::vector<CString> names = {})
    {
        CObjectComponent_CheckpointRaceSettings* settings = Settings(0, 2);
        settings->TotalRacers = total;
        settings->MaxRealPlayers = maxPlayers;
        settings->AIRacer = names;
        return settings;
    }
    std::string Activate(const char* mode)
    {
        // The mode has to stand in the property tree before PreWorldActivate, which builds the
        // grid according to it.
        Properties().SetProperty(CString("game.race.mode"), CProperty_String(mode));
        return CaptureStdoutOf([&] { Race->PreWorldActivate(*TheWorld); });
    }
    // Gives null for a slot with no property as well as for one whose reference holds no world
    // object, so callers see an empty slot the same way in both cases.
    static CWorldObjectBase* RacerObject(unsigned int slot)
    {
        const CProperty* property =
            Properties().GetProperty(CString("game.race.racer") + CString::Printf("%u", slot), PropertyType_Object);
        return property ? dynamic_cast<CWorldObjectBase*>(
                              static_cast<const CProperty_ObjectReference*>(property)->GetObject())
                        : nullptr;
    }
    // "name@entry" for each "game.race.racer" slot, the entry found from where the car stands; "-" for an empty slot.
    static std::string Slots(unsigned int count)
    {
        // A car at Y = 3000 with the racer name Me reads as "Me@3". Rounding to the nearest
        // thousand keeps a small shift of the car from changing the entry.
        std::string text;
        for (unsigned int i = 0; i < count; ++i)
        {
            const CWorldObjectBase* object = RacerObject(i);
            // An object without a racer component leaves this null and so shows as "-", just like
            // an empty slot.
            const CObjectComponent_CheckpointRacer* racer =
                object ? static_cast<const CObjectComponent_CheckpointRacer*>(
                             object->GetObjectComponent(Class_CObjectComponent_CheckpointRacer))
                       : nullptr;
            text += text.empty() ? "" : " ";
            text += racer ? std::string(racer->GetRacerName().c_str()) + "@" +
                                std::to_string(static_cast<int>(std::lround(object->GetPosition().Y / 1000.0f)))
                          : "-";
        }
        return text;
    }
    // False has two meanings: the car is free to move, or it has no vehicle body at all. A test
    // that expects true therefore needs a template with Vehicle in it.
    static bool IsHeld(const CWorldObjectBase& car)
    {
        const auto* vehicle = dynamic_cast<const CObjectComponent_WheeledVehiclePhysics*>(
            car.GetObjectComponent(Class_CObjectComponent_WheeledVehiclePhysics));
        return vehicle && !vehicle->IsMovementEnabled();
    }
    static bool HasVehicleInput(const CWorldObjectBase& car)
    {
        return car.GetObjectComponent(Class_CObjectComponent_WheeledVehicleInput) != nullptr;
    }
    // Null for a car made without a brain, which is why most callers check the result before they
    // use it.
    static CObjectComponent_AIBrain* BrainOf(const CWorldObjectBase& car)
    {
        return dynamic_cast<CObjectComponent_AIBrain*>(car.GetObjectComponent(Class_CObjectComponent_AIBrain));
    }
};
} // namespace

// [SECTION] Construction and the vehicle template

TEST_F(RaceSetupTest, ConstructionEnsuresTheControlAndServerSettingsKeepingThoseThePlayerHas)
{
    // With the whole branch gone, the values read below can come from nowhere but the constructor.
    RemoveBranch("settings");
    // Set ahead of the construction, because the constructor picks the autogas default by the
    // manufacturer.
    CPlatform::Device().Manufacturer = "MOTOROLA";
    CLogLines log;
    // The component dies at the end of the lambda, while the settings it made stay in the property
    // tree for the checks.
    CaptureStdoutOf([] { CGameComponent_CheckPointRace fresh(Named("fresh")); });
    EXPECT_TRUE(log.Contains("Motorola device - defaulting to autogas"));
    EXPECT_FLOAT_EQ(
        Properties().GetProperty<CProperty_Float>(CString("settings.controls.steeringsensitivity"), false)->GetValue(),
        1.8f);
    EXPECT_EQ(Int("settings.controls.controlmode"), 1);
    EXPECT_TRUE(Bool("settings.controls.usetiltcontrols"));
    EXPECT_TRUE(Bool("settings.controls.autogas"));
    EXPECT_EQ(Text("settings.multiplayer.servername"), "RaceServer");

    // What is there stays; an empty server name does not.
    CPlatform::Device().Manufacturer = "RIM";
    Properties().SetProperty(CString("settings.controls.controlmode"), CProperty_Int(3));
    Properties().SetProperty(CString("settings.controls.autogas"), CProperty_Bool(true));
    // An empty name counts as no name: the property exists, yet the constructor fills in the
    // default again.
    Properties().SetProperty(CString("settings.multiplayer.servername"), CProperty_String(""));
    CGameComponent_CheckPointRace again(Named("again"));
    EXPECT_EQ(Int("settings.controls.controlmode"), 3);
    EXPECT_TRUE(Bool("settings.controls.autogas"));
    EXPECT_EQ(Text("settings.multiplayer.servername"), "RaceServer");
    Properties().SetProperty(CString("settings.multiplayer.servername"), CProperty_String("Mine"));
    CGameComponent_CheckPointRace third(Named("third"));
    EXPECT_EQ(Text("settings.multiplayer.servername"), "Mine");
}

TEST_F(RaceSetupTest, TheDescriptionsPlayerTemplateBecomesTheCurrentVehicleAndAnEmptyOneLeavesIt)
{
    // At this point the player manager has read no template, so the path written by SetUp has to
    // survive the call.
    Race->PostGmlSerialize();
    EXPECT_EQ(Text("player.vehicles.current.templatename"), "cars/player.obx") << "no template: left alone";
    CaptureStdoutOf([&] {
        Players()->ReadFromXML(
            *Parse("<GameComponent><PlayerObjectTemplate Resource='cars/ada.obx'/></GameComponent>"));
    });
    ASSERT_NE(Players()->GetPlayerObjectTemplate(), nullptr);
    // Now that a template is loaded, the same call copies its path over the one from SetUp.
    Race->PostGmlSerialize();
    EXPECT_EQ(Text("player.vehicles.current.templatename"), "cars/ada.obx");
}

// [SECTION] The grid

TEST_F(RaceSetupTest, EachModeFillsItsGridFromTheHighestEntryWithThePlayerFirst)
{
    // With a grid of N cars, slot i stands at entry N - 1 - i. Arcade with four racers puts slot 0
    // at entry 3 and slot 3 at entry 0; a solo mode has one car, at entry 0. MULTI takes its six
    // slots from MaxPlayers instead of Total, which puts the player at entry 5. The mixed spelling
    // of the modes shows that case does not matter.
    const struct
    {
        const char* Mode;
        int Total;
        int MaxPlayers;
        std::vector<CString> Names;
        // The start of the text Slots must give, not the whole of it: in MULTI the drivers after
        // Bo are drawn at random, so the expectation ends behind Bo.
        std::string Slots;
    } cases[] = {
        // Named drivers take the first AI slots; the rest draw among the templates not taken.
        {"Arcade", 4, 1, {"Cy", "Ada"}, "Me@3 Cy@2 Ada@1 Bo@0"},
        {"timetrial", 4, 1, {}, "Me@0 - - -"},
        {"elimination", 4, 1, {}, "Me@0 - - -"},
        // Six slots, but three templates make three AI cars at most.
        {"MULTI", 4, 6, {"Bo", "Nobody"}, "Me@5 Bo@4 "},
    };
    // There are enough entries for the largest case. Arcade still starts from entry 3, since the
    // highest entry is counted from the size of the grid and not from what the world holds.
    Entries({0, 1, 2, 3, 4, 5});
    AIRacers();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Mode);
        Grid(c.Total, c.MaxPlayers, c.Names);
        Activate(c.Mode);
        const std::string slots = Slots(6);
        // Cuts the text to the length of the expectation, which leaves out the slots beyond the
        // grid and the random ones.
        EXPECT_EQ(slots.substr(0, c.Slots.size()), c.Slots);

        unsigned int ai = 0;
        // Slot 0 is the player's and is checked on its own further down.
        for (unsigned int i = 1; i < 6; ++i)
        {
            const CWorldObjectBase* car = RacerObject(i);
            if (!car)
                continue;
            ++ai;
            // On its entry point, half its height plus 10 above it, facing along the entry's X axis; not saved.
            const float height = car->GetBounds().Size.Z;
            // Without a real height the next check would hold for a car with empty bounds as well.
            EXPECT_GT(height, 0.0f);
            // The entry lies at 50, so a car 16 high would have its centre at 50 + 8 + 10 = 68.
            EXPECT_NEAR(car->GetPosition().Z, 50.0f + 0.5f * height + 10.0f, 1e-3f);
            EXPECT_NEAR(car->GetPosition().X, 0.0f, 1e-3f);
            // The cleanup at the end of the loop also relies on this mark to find the spawned
            // cars.
            EXPECT_TRUE(car->IsTransient());
            EXPECT_EQ(car->GetWorld(), TheWorld);
        }
        // Arcade needs 4 - 1 = 3 AI cars. MULTI has 6 - 1 = 5 slots to fill but stops at three,
        // one for each template.
        EXPECT_EQ(ai, std::string(c.Mode) == "Arcade" || std::string(c.Mode) == "MULTI" ? 3u : 0u);

        CWorldObjectBase* mine = RacerObject(0);
        ASSERT_NE(mine, nullptr);
        // The player manager and the slot in the property tree must name the same car, or input
        // and standings would follow different ones.
        EXPECT_EQ(Players()->GetPlayer(0)->GetWorldObject(), mine);
        EXPECT_TRUE(HasVehicleInput(*mine)) << "the local player drives";
        // The entry recorded for the player must be the one the car actually stands on.
        EXPECT_EQ(Players()->GetPlayer(0)->GetEntryPoint()->EntryIndex,
                  static_cast<unsigned int>(std::lround(mine->GetPosition().Y / 1000.0f)));

        // The next case starts from an empty grid.
        RemoveBranch("game.race");
        // The loop runs over a copy of the object list because RemoveObject changes the world's
        // own list. The smart pointers in the copy also keep each object alive until its turn has
        // passed.
        for (const CSmartPointer<CWorldObjectBase>& object : std::vector<CSmartPointer<CWorldObjectBase>>(
                 TheWorld->GetObjects().begin(), TheWorld->GetObjects().end()))
            if (object && object->IsTransient())
                CaptureStdoutOf([&] { TheWorld->RemoveObject(*object, true, false); });
        // The car was removed just above, so the player must let go of it before the next case
        // gives it another.
        Players()->GetPlayer(0)->SetWorldObject(nullptr);
        Players()->GetPlayer(0)->SetEntryPoint(nullptr);
        // Grid makes new settings for each case; the old ones would otherwise remain in the world
        // beside them.
        TheWorld->RemoveObject(*Race->GetRaceSettings()->GetOwner(), true, false);
    }
}

TEST_F(RaceSetupTest, SlotsWithoutTheirEntryPointAndPlayersBeyondTheGridTakeTheLowestEntry)
{
    // Entries 1 and 3 only: slot 0 takes 3, slot 2 takes 1, slots 1 and 3 the lowest, 1.
    Entries({3, 1});
    AIRacers();
    Grid(4, 1, {"Ada", "Bo", "Cy"});
    Activate("arcade");
    // The four slots ask for entries 3, 2, 1 and 0. Entries 2 and 0 do not exist, and their cars
    // go to the lowest entry present, which is 1 and not 0. Several cars may thus share one entry.
    EXPECT_EQ(Slots(4), "Me@3 Ada@1 Bo@1 Cy@1");
}

TEST_F(RaceSetupTest, ASecondPlayerBeyondTheGridStartsAtTheLowestEntryAndItsBrainIsPaused)
{
    Entries({0, 1});
    CPlayer* other = Players()->CreateNewPlayer(CString("Far"), false);
    // Both players' cars come from an AI template here, so that each has a brain whose state can
    // be checked.
    Properties().SetProperty(CString("player.vehicles.current.templatename"), CProperty_String("cars/ada.obx"));
    // One racer in total but two real players allowed: the second player gets a car although the
    // grid has no slot left.
    Grid(1, 2);
    Activate("arcade");
    // One slot: the first player at entry 0, the second beyond the grid at the lowest entry, 0 too.
    EXPECT_EQ(Slots(2), "Me@0 Far@0");
    ASSERT_NE(other->GetWorldObject(), nullptr);
    const CObjectComponent_AIBrain* brain = BrainOf(*other->GetWorldObject());
    ASSERT_NE(brain, nullptr);
    // The other player's brain is stopped altogether, whereas the local player's below keeps
    // running and merely gives up the steering.
    EXPECT_TRUE(brain->IsPaused());
    EXPECT_FALSE(HasVehicleInput(*other->GetWorldObject()));
    // The local player's brain no longer steers its car.
    const CObjectComponent_AIBrain* mine = BrainOf(*Players()->GetPlayer(0)->GetWorldObject());
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->ControlsMovement);
    EXPECT_FALSE(mine->IsPaused());
}

TEST_F(RaceSetupTest, APlayerWithoutACarIsReportedAndMissingTemplatesLeaveOnlyTheirSlotsEmpty)
{
    Entries({0, 1, 2, 3});
    Properties().SetProperty(CString("player.vehicles.current.templatename"), CProperty_String("cars/none.obx"));
    // Adds a fourth driver whose template file does not exist, which Grid then asks for by name in
    // slot 1.
    AIRacers("<Racer resource='cars/gone.obx' name='Gone'/>");
    Grid(4, 1, {"Gone", "Cy"});
    CLogLines log;
    Activate("arcade");
    EXPECT_TRUE(
        log.Contains("WARNING: CGameComponent_CheckPointRace couldn't spawn default player object for racer\n"));
    // The nine characters cover slots 0 to 2: no car for the player, none for Gone, and Cy at
    // entry 1. A slot that fails stays empty and the later ones do not move up.
    EXPECT_EQ(Slots(4).substr(0, 9), "- - Cy@1 ");
    EXPECT_EQ(RacerObject(0), nullptr);
    ASSERT_NE(Players()->GetPlayer(0)->GetEntryPoint(), nullptr) << "its entry point is still given";
    // The entry is chosen whether or not the car can be made: slot 0 of four still means entry 3.
    EXPECT_EQ(Players()->GetPlayer(0)->GetEntryPoint()->EntryIndex, 3u);
    // The last slot drew among Ada and Bo.
    const std::string last = Slots(4).substr(Slots(4).rfind(' ') + 1);
    // The draw is random, so either name is right. Cy is out because slot 2 has already taken that
    // template.
    EXPECT_TRUE(last == "Ada@0" || last == "Bo@0") << last;
}

TEST_F(RaceSetupTest, SettingsReadBeforeTheRaceExistedStillGiveTheGrid)
{
    // A race made from the level's description after the level was read: its settings never registered.
    Entries({0, 1});
    AIRacers();
    CObjectComponent_CheckpointRaceSettings* settings = Grid(2, 1, {"Bo"});
    // Takes the settings off the race while their object stays in the world, where Activate has to
    // find them again.
    Race->RemoveRaceSettings(settings);
    ASSERT_EQ(Race->GetRaceSettings(), nullptr);
    Activate("arcade");
    EXPECT_EQ(Race->GetRaceSettings(), settings);
    EXPECT_EQ(Slots(2), "Me@1 Bo@0");
}

TEST_F(RaceSetupTest, AHugeRacerCountMakesNoMoreCarsThanThereAreTemplates)
{
    Entries({0});
    AIRacers();
    // The count still fits a 32-bit int, so the race sees the full number and has to limit the
    // cars by the templates it has.
    Grid(2000000000, 1);
    Activate("arcade");
    unsigned int cars = 0;
    // Counts the spawned cars that have a brain. The player's car comes from the template without
    // one and is left out.
    for (const CSmartPointer<CWorldObjectBase>& object : TheWorld->GetObjects())
        if (object && object->IsTransient() && BrainOf(*object))
            ++cars;
    EXPECT_EQ(cars, 3u);
}

TEST_F(RaceSetupTest, AClientSpawnsNoCarsButStillMakesTheScreens)
{
    Entries({0, 1});
    AIRacers();
    Grid(2, 1);
    CGameFramework::StaticGetNetworkSystem()->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    MakeScreens("arcade");
    // The network system is shared through the framework, so the mode is put back as soon as the
    // step that needs it is over.
    CGameFramework::StaticGetNetworkSystem()->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
    EXPECT_EQ(Slots(2), "- -");
    EXPECT_EQ(Players()->GetPlayer(0)->GetWorldObject(), nullptr);
    EXPECT_NE(Race->GetRaceUIScreen(), nullptr);
}

// [SECTION] Begin play and the start

class RaceBeginPlayTest : public RaceSetupTest
{
protected:
    void TearDown() override
    {
        // The real driver's functions are put back before the renderer is released, so that the
        // release does not run through a replaced GetString.
        GHostGL = CHostGL::Driver();
        CaptureStdoutOf([] { CClientRenderer::ReleaseClientRenderer(); });
        RaceSetupTest::TearDown();
    }
    // The renderer started on a GPU of that name.
    static void StartRendererOn(const char* gpu)
    {
        ASSERT_NE(GLTest::GetWindow(), nullptr);
        // The lambda below captures nothing, so it can reach the name only through a variable with
        // static storage.
        static const char* name = nullptr;
        // Assigned in a statement of its own because the initialiser of a static runs once; with
        // it there, a second call would still report the first GPU.
        name = gpu;
        GHostGL.GetString = [](GLenum which) {
            // Only the renderer's name is replaced. Every other query goes to the real driver,
            // which the renderer needs to start properly.
            return which == GL_RENDERER ? reinterpret_cast<const GLubyte*>(name) : CHostGL::Driver().GetString(which);
        };
        CaptureStdoutOf([] {
            // An existing renderer has to go first, since the new name is to be picked up while a
            // renderer is being created.
            CClientRenderer::ReleaseClientRenderer();
            CClientRenderer::CreateClientRenderer();
        });
        // The real driver is back before begin play runs, so the tests depend on the renderer
        // having kept the name it read at its creation.
        GHostGL = CHostGL::Driver();
    }
    std::string BeginPlay()
    {
        return CaptureStdoutOf([&] { Race->OnBeginPlay(); });
    }
};

TEST_F(RaceBeginPlayTest, TheGraphicsQualityFollowsTheCPUAndGPUUnlessThePlayerSetIt)
{
    // A quality of 0 is the highest, 1 medium and 2 low. The first row shows that a weak CPU
    // outweighs the GPU: the Adreno 200 alone would give 1. The GPU is matched by a part of its
    // name, so text around it does no harm, but case counts: the lower-case SGX 530 stays at 0.
    const struct
    {
        int CPU;
        const char* GPU;
        int Quality;
        // What the log must hold from the word "Detected" to its end; empty where nothing may be
        // detected.
        const char* Log;
    } cases[] = {
        {1, "Adreno 200", 2, "Detected low powered CPU - defaulting gfx quality to low\n"},
        {2, "PowerVR SGX 530", 1, "Detected PowerVR SGX530 - defaulting gfx quality to medium\n"},
        {5, "Imagination PowerVR SGX 530 rev 2", 1, "Detected PowerVR SGX530 - defaulting gfx quality to medium\n"},
        {5, "Qualcomm Adreno 200", 1, "Detected adreno200 - defaulting gfx quality to medium\n"},
        {5, "PowerVR SGX 540", 0, ""},
        {5, "powervr sgx 530", 0, ""},
        {5, "llvmpipe", 0, ""},
    };
    for (const auto& c : cases)
    {
        CPlatform::Device().CPURating = c.CPU;
        StartRendererOn(c.GPU);
        // No case expects 7, so a begin play that leaves the quality untouched fails in every row.
        Properties().SetProperty(CString("settings.graphics.quality"), CProperty_Int(7));
        CLogLines log;
        BeginPlay();
        EXPECT_EQ(Int("settings.graphics.quality"), c.Quality) << c.GPU;
        // Compares everything from "Detected" on, so the message must match to its line end and be
        // the last thing logged. Without the word, the empty string is compared.
        EXPECT_EQ(log.Text.find("Detected") == std::string::npos ? "" : log.Text.substr(log.Text.find("Detected")),
                  c.Log)
            << c.GPU;
    }
    // Begin play makes this property itself. It is checked for presence first because Bool gives
    // false for a missing one as well.
    ASSERT_NE(Properties().GetProperty(CString("settings.graphics.setmanually"), PropertyType_Bool), nullptr);
    EXPECT_FALSE(Bool("settings.graphics.setmanually"));

    Properties().SetProperty(CString("settings.graphics.setmanually"), CProperty_Bool(true));
    CPlatform::Device().CPURating = 1;
    // A CPU rating of 1 would turn this into 2 if the player's own choice were not respected.
    Properties().SetProperty(CString("settings.graphics.quality"), CProperty_Int(0));
    CLogLines log;
    BeginPlay();
    EXPECT_EQ(Int("settings.graphics.quality"), 0);
    EXPECT_EQ(log.Text.find("Detected"), std::string::npos);
}

TEST_F(RaceBeginPlayTest, AtLowQualityTheChopperSpawnerLeavesTheWorld)
{
    CWorldObject* spawner = NewObject("chopperspawner");
    // Leaving the world may destroy the spawner, so from then on it is looked at through the weak
    // pointer and not the raw one.
    const CWeakPointer<CWorldObjectBase> watched(spawner);
    // The race finds the spawner through this property, not by searching the world for its name.
    Properties().SetProperty(CString("game.currentworld.chopperspawner"), CProperty_ObjectReference(spawner));
    CPlatform::Device().CPURating = 5;
    BeginPlay();
    EXPECT_EQ(spawner->GetWorld(), TheWorld) << "kept at high quality";
    // The quality was not set by hand, so a second begin play detects it anew and now comes to
    // low.
    CPlatform::Device().CPURating = 1;
    BeginPlay();
    // Both outcomes are right: the spawner is destroyed, or something still holds it but it
    // belongs to no world.
    EXPECT_TRUE(!watched || watched->GetWorld() == nullptr);
    // Named again but gone: nothing to do.
    BeginPlay();
}

TEST_F(RaceBeginPlayTest, CarsAreHeldUntilTheStartScreenHasShownAndItsSignalStartsTheRaceOnce)
{
    Entries({0, 1});
    AIRacers();
    Grid(2, 1, {"Ada"});
    // Ada needs a vehicle body beside the brain here, because a car without one cannot be held.
    Folder.WriteFile("cars/ada.obx", CarTemplate((std::string(Brain) + Vehicle).c_str()));
    // The racers read above may still hold the old template, so the loaded resources are dropped
    // and the list is read again to pick up the new file.
    CResourceObject::ResourceManager.DeleteResources();
    AIRacers();
    Activate("arcade");
    CWorldObjectBase* mine = RacerObject(0);
    CWorldObjectBase* ada = RacerObject(1);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(ada, nullptr);
    // The world's activation makes the cars racers.
    CaptureStdoutOf([&] {
        mine->Activate();
        ada->Activate();
    });
    ASSERT_EQ(Race->GetNumRacers(), 2u);
    // Starts out true so that the check below proves begin play resets it.
    Properties().SetProperty(CString("game.race.countdownstarted"), CProperty_Bool(true));
    BeginPlay();
    ASSERT_NE(Properties().GetProperty(CString("game.race.countdownstarted"), PropertyType_Bool), nullptr);
    EXPECT_FALSE(Bool("game.race.countdownstarted"));
    EXPECT_TRUE(IsHeld(*mine));
    EXPECT_TRUE(IsHeld(*ada));
    EXPECT_EQ(Race->GetStandings().size(), 2u);
    const auto* racer = static_cast<CObjectComponent_CheckpointRacer*>(
        mine->GetObjectComponent(Class_CObjectComponent_CheckpointRacer));
    EXPECT_EQ(racer->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_NotStarted) << "no AutoStart";

    // The start screen carries the signal: nothing until the screen and all of it have finished showing.
    CSmartPointer<CUIScreen> screen(new CUIScreen(CString("start")));
    auto* signal = new CUIWidgetComponent_SignalStartRace();
    screen->AddComponent(*signal);
    // The signal has to wait for two things, tried one after the other: first the screen itself is
    // still coming in, then the screen is shown but the signal's own transition is not over.
    screen->SetTransitionState(EWidgetTransitionState_TransitioningIn);
    signal->Update(0.1f);
    screen->SetTransitionState(EWidgetTransitionState_Shown);
    signal->SetTransitionState(EWidgetTransitionState_TransitioningIn);
    signal->Update(0.1f);
    EXPECT_EQ(racer->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_NotStarted);
    EXPECT_FALSE(signal->HasStartedRace());
    signal->SetTransitionState(EWidgetTransitionState_Shown);
    CaptureStdoutOf([&] { signal->Update(0.1f); });
    EXPECT_TRUE(signal->HasStartedRace());
    EXPECT_EQ(racer->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Racing);

    // Once only: a second update does not restart the race, which would empty the finished racers.
    EXPECT_EQ(Race->OnRacerFinished(const_cast<CObjectComponent_CheckpointRacer*>(racer)), 0);
    CaptureStdoutOf([&] { signal->Update(0.1f); });
    EXPECT_EQ(Race->OnRacerFinished(const_cast<CObjectComponent_CheckpointRacer*>(racer)), 1);
}

// Built on the plain component world and not on RaceTest, so that there is no race for the signal
// to find.
class SignalWithoutRaceTest : public ComponentWorldTest
{
};

TEST_F(SignalWithoutRaceTest, TheSignalWithoutARaceOrAScreenDoesNothing)
{
    // This signal belongs to no screen, so its update has no transition state of a screen to go
    // by.
    CUIWidgetComponent_SignalStartRace loose;
    loose.Update(0.1f);
    EXPECT_FALSE(loose.HasStartedRace());

    CSmartPointer<CUIScreen> screen(new CUIScreen(CString("start")));
    auto* signal = new CUIWidgetComponent_SignalStartRace();
    screen->AddComponent(*signal);
    // Screen and signal are both fully shown, which leaves the missing race as the one thing that
    // holds the start back.
    screen->SetTransitionState(EWidgetTransitionState_Shown);
    signal->SetTransitionState(EWidgetTransitionState_Shown);
    signal->Update(0.1f);
    EXPECT_FALSE(signal->HasStartedRace()) << "no race to start";
}

TEST_F(RaceBeginPlayTest, AHostReplicatesTheAICarsAndAClientPausesThePlayersBrains)
{
    Entries({0, 1});
    AIRacers();
    // Gives the player's car a brain, which the client part at the end of the test needs.
    Properties().SetProperty(CString("player.vehicles.current.templatename"), CProperty_String("cars/bo.obx"));
    Grid(2, 1, {"Ada"});
    Activate("arcade");
    CWorldObjectBase* mine = RacerObject(0);
    CWorldObjectBase* ada = RacerObject(1);
    ASSERT_NE(ada, nullptr);
    CaptureStdoutOf([&] {
        mine->Activate();
        ada->Activate();
    });
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    BeginPlay();
    // A handle of -1 means the object is not replicated; from 0 on it is the number under which
    // the network system finds it.
    EXPECT_GE(ada->GetNetworkHandle(), 0);
    EXPECT_EQ(network->GetReplicatedObject(static_cast<unsigned int>(ada->GetNetworkHandle())), ada);
    EXPECT_EQ(mine->GetNetworkHandle(), -1) << "the player's car is the player manager's to replicate";
    const int handle = ada->GetNetworkHandle();
    // Emptied so that the loop below sees just the messages of the second begin play. The first
    // byte of a message tells its kind.
    network->ClearOutgoingMessages();
    BeginPlay();
    EXPECT_EQ(ada->GetNetworkHandle(), handle) << "replicated once";
    // A client would make a second car under the same handle.
    for (const CGameComponent_Network::COutgoingMessage& message : network->GetOutgoingMessages())
        EXPECT_NE(message.Data[0], CGameComponent_Network::NetworkMessage_CreateObject) << "sent again";
    network->ClearOutgoingMessages();

    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    // The grid already gave the car its input. It is taken away so that its return below can be
    // credited to begin play.
    mine->RemoveObjectComponent(*mine->GetObjectComponent(Class_CObjectComponent_WheeledVehicleInput), true);
    BeginPlay();
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
    EXPECT_TRUE(BrainOf(*mine)->IsPaused());
    // A client pauses the brains of players' cars; an AI racer's brain is left as it is.
    EXPECT_FALSE(BrainOf(*ada)->IsPaused());
    EXPECT_TRUE(HasVehicleInput(*mine));
}

// [SECTION] Player events and the world's end

TEST_F(RaceSetupTest, PlayerEventsGiveTheLocalCarItsInputAndEveryRacerItsPlayersName)
{
    CObjectComponent_CheckpointRacer* car = Car("car", AI);
    CPlayer* player = Players()->GetPlayer(0);
    // The car is tied to the player before the notice goes out, because the notice carries just
    // the car and the race must find the player it belongs to.
    player->SetWorldObject(car->GetOwner());
    Players()->NotifyPlayerAddedToWorld(*car->GetOwner());
    EXPECT_EQ(car->GetRacerName(), CString("Me"));
    EXPECT_TRUE(HasVehicleInput(*car->GetOwner()));
    EXPECT_FALSE(BrainOf(*car->GetOwner())->IsPaused());

    Players()->SetPlayerName(0, CString("New"));
    // The racer keeps a name of its own, and this notice makes the race copy the changed one to
    // it.
    Players()->NotifyPlayerModified(*player);
    EXPECT_EQ(car->GetRacerName(), CString("New"));

    // On a client the player's brain is paused.
    CGameFramework::StaticGetNetworkSystem()->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    // The same notice for the same car, now on a client: the outcome for the brain depends on the
    // network mode at the time of the call.
    Players()->NotifyPlayerAddedToWorld(*car->GetOwner());
    CGameFramework::StaticGetNetworkSystem()->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
    EXPECT_TRUE(BrainOf(*car->GetOwner())->IsPaused());
}

TEST_F(RaceSetupTest, TheWorldsEndClosesTheRaceScreensAndEmptiesTheCheckpoints)
{
    Gate(0, 1);
    Gate(1, 0);
    CObjectComponent_CheckpointRaceSettings* settings = Settings(0, 1);
    MakeScreens("arcade");
    CUIScreen* start = Race->GetRaceUIScreen();
    CUIScreen* checkpoint = Race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_Checkpoint);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(checkpoint, nullptr);
    CSmartPointer<CUIScreen> touch(new CUIScreen(Named("touch")));
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    CaptureStdoutOf([&] {
        ui->ShowScreen(*start, CString("start"), 10, false);
        ui->ShowScreen(*checkpoint, CString("flash"), 10, false);
        ui->ShowScreen(*touch, CString(CObjectComponent_CheckpointRacer::TouchScreenTag), 10, false);
    });
    // A tag shows that the manager really has the screen up; otherwise the checks for closing
    // would prove nothing.
    ASSERT_FALSE(ui->GetScreenTag(*start).empty());
    EXPECT_EQ(Race->GetNumCheckpoints(), 2u);
    // The world's objects go first: the race has lost its settings by the time it hears of the world's end.
    Race->RemoveRaceSettings(settings);
    ASSERT_EQ(Race->GetRaceSettings(), nullptr);
    // The screens must be closed without help from the settings, which are already gone here.
    CaptureStdoutOf([&] { Race->OnWorldDestroy(*TheWorld); });
    EXPECT_EQ(Race->GetNumCheckpoints(), 0u);
    for (CUIScreen* screen : {start, checkpoint, touch.Get()})
    {
        const EWidgetTransitionState state = screen->GetTransitionState();
        EXPECT_TRUE(state == EWidgetTransitionState_TransitioningOut || state == EWidgetTransitionState_Closed) << state;
        // Stricter than the state above, since a screen in transition could still be drawn while
        // it fades.
        EXPECT_FALSE(screen->IsVisible()) << "gone at once, not fading over the next level";
    }
}

TEST_F(RaceSetupTest, TheCommandScreenPausesTheGameUntilItClosesExceptInANetworkRace)
{
    Gate(0, 1);
    Gate(1, 0);
    Settings(0, 1);
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    // In a network race the others drive on, so the second mode goes through the same steps and
    // must not pause at any of them.
    for (const char* mode : {"arcade", "multi"})
    {
        SCOPED_TRACE(mode);
        MakeScreens(mode);
        CaptureStdoutOf([&] { Race->OnBeginPlay(); });
        CSmartPointer<CUIScreen> commands(new CUIScreen(Named("commands")));
        const std::string shown = CaptureStdoutOf([&] { ui->ShowScreen(*commands, CString("commandscreen"), 1000, false); });
        const bool pauses = std::string(mode) != "multi";
        EXPECT_EQ(Game->IsPaused(), pauses);
        EXPECT_EQ(shown.find("race: paused under the command screen") != std::string::npos, pauses) << shown;
        // Another screen neither pauses nor resumes.
        CSmartPointer<CUIScreen> other(new CUIScreen(Named("other")));
        CaptureStdoutOf([&] {
            ui->ShowScreen(*other, CString("other"), 10, false);
            ui->CloseScreen(*other);
            // The race looks at its command screen during an update, so this gives it the chance
            // to resume wrongly after the other screen has closed.
            Race->Update(0.0f);
        });
        EXPECT_EQ(Game->IsPaused(), pauses);
        // "Resume" closes the screen itself, telling no listener: the race sees it at its next update, paused or not.
        const std::string resumed = CaptureStdoutOf([&] {
            commands->Close();
            Race->Update(0.0f);
        });
        // Holds for both modes: arcade has resumed, and the network race was not paused to begin
        // with. The log line below tells the two apart.
        EXPECT_FALSE(Game->IsPaused());
        EXPECT_EQ(resumed.find("race: resumed") != std::string::npos, pauses) << resumed;
        // The screen closed itself behind the manager's back, so the manager is told as well
        // before the next mode begins.
        CaptureStdoutOf([&] { ui->CloseScreen(*commands); });
    }
    // A race that goes while paused lets go of its pause.
    MakeScreens("arcade");
    CSmartPointer<CUIScreen> commands(new CUIScreen(Named("commands")));
    // Calls the race's listener directly instead of showing the screen, which is enough to make it
    // take the pause.
    CaptureStdoutOf([&] { Race->OnUIScreenShown(commands.Get(), CString("commandscreen")); });
    ASSERT_TRUE(Game->IsPaused());
    CaptureStdoutOf([&] { Race->OnWorldDestroy(*TheWorld); });
    EXPECT_FALSE(Game->IsPaused());
}

// A client's copy of an AI car is made from the template the host names: it takes the name of the driver paired with
// that template, as the host's grid gave it. A car of another template, or one with a name, keeps its own.
TEST_F(RaceSetupTest, AClientsAICarTakesTheNameOfTheDriverItsTemplateIsPairedWith)
{
    AIRacers();
    Grid(2, 1);
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    // The name is given as the car joins the world, so the mode in force during AddObject decides.
    // Bo's and the player's cars join as on a client, Cy's after the mode is back to none.
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    auto made = [&](const char* path) {
        const CSmartPointer<CResourceObject_ObjectTemplate> objectTemplate(
            CResourceObject_ObjectTemplate::LoadFromPath(CString(path)));
        CWorldObjectBase* car = CWorldObjectBase::CreateWorldObjectFromTemplate(objectTemplate.Get());
        EXPECT_NE(car, nullptr) << path;
        CaptureStdoutOf([&] { TheWorld->AddObject(*car, true); });
        return static_cast<CObjectComponent_CheckpointRacer*>(
            car->GetObjectComponent(Class_CObjectComponent_CheckpointRacer));
    };
    CObjectComponent_CheckpointRacer* bo = made("cars/bo.obx");
    CObjectComponent_CheckpointRacer* player = made("cars/player.obx");
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
    CObjectComponent_CheckpointRacer* host = made("cars/cy.obx");
    ASSERT_TRUE(bo && player && host);
    EXPECT_EQ(bo->GetRacerName(), CString("Bo"));
    // The player's template is not among the AI racers, so there is no driver to take a name from.
    EXPECT_EQ(player->GetRacerName(), CString(""));
    EXPECT_EQ(host->GetRacerName(), CString("")) << "the host's grid names its cars itself";
}

// A remote player's car on the host: its brain is held paused for the player's controls until the player hands the
// car to its driver (the client's "autopilot" variable), and paused again when the player takes it back.
TEST_F(RaceSetupTest, TheHostLetsARemotePlayersBrainDriveWhileThePlayerHandsItTheCar)
{
    Entries({0, 1});
    AIRacers();
    // Both players' cars need a brain: one to be handed the car, the other to show that the local
    // player is left alone.
    Properties().SetProperty(CString("player.vehicles.current.templatename"), CProperty_String("cars/ada.obx"));
    Grid(2, 2);
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    // The player must exist before Activate, which is what gives it a car on the grid.
    CPlayer* remote = Players()->CreateNewPlayer("Them", false);
    ASSERT_NE(remote, nullptr);
    Activate("multi");
    CWorldObjectBase* theirs = remote->GetWorldObject();
    ASSERT_NE(theirs, nullptr);
    CObjectComponent_AIBrain* brain = BrainOf(*theirs);
    ASSERT_TRUE(brain && brain->IsPaused());
    // The network system keeps each client's variables under the player's index, so the race has
    // to look for the hand-over under this same number.
    const unsigned int index = static_cast<unsigned int>(Players()->GetPlayerIndex(remote));
    const CIndexedString autopilot(CString(CGameComponent_CheckPointRace::AutopilotVariable),
                                   CIndexedString::NoNumber);
    std::string log;
    // The second frame repeats the value already set. The brain must go on driving, and the log
    // must not report the change again.
    for (int frame = 0; frame < 2; ++frame)
    {
        network->SetNetworkClientVariable(index, autopilot, true);
        log += CaptureStdoutOf([&] { Race->Update(0.033f); });
        EXPECT_FALSE(brain->IsPaused()) << frame;
        // Being unpaused is not enough: the brain must also have the steering, which the player
        // otherwise keeps.
        EXPECT_TRUE(brain->ControlsMovement) << frame;
    }
    network->SetNetworkClientVariable(index, autopilot, false);
    log += CaptureStdoutOf([&] { Race->Update(0.033f); });
    EXPECT_TRUE(brain->IsPaused());
    // Three updates have run, two with the variable on and one with it off, yet each change is
    // logged once.
    EXPECT_EQ(CountOccurrences(log, "race: player " + std::to_string(index) + " hands the car to its driver: on"), 1u);
    EXPECT_EQ(CountOccurrences(log, "race: player " + std::to_string(index) + " hands the car to its driver: off"), 1u);
    EXPECT_FALSE(BrainOf(*Players()->GetPlayer(0)->GetWorldObject())->IsPaused()) << "the local player's is not held";

    // A client's race follows nothing of the kind.
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    // The variable is set just as on the host, so the client mode is the one reason for the brain
    // to stay paused.
    network->SetNetworkClientVariable(index, autopilot, true);
    CaptureStdoutOf([&] { Race->Update(0.033f); });
    EXPECT_TRUE(brain->IsPaused());
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
}
