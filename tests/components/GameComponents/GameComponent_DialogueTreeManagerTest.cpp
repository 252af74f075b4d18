// Conversations: the character reveal and its pauses, script hooks holding or filtering responses, choosing and
// following responses, extension trees, the dialogue screen and the dialogue camera.

#include "framework/components/GameComponents/GameComponent_DialogueTreeManager.h"

#include "components/GameComponents/LuaOfComponents.h"
#include "framework/UI/UITextButton.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/components/GameComponents/GameComponent_MissionManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/core/World.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputManager.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/SourceRootScope.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>


namespace
{
// Gives each test a fresh framework with one dialogue manager at game scope. MakeTree builds trees
// in memory, Start and Update drive the manager while swallowing its log, and RevealTimes turns
// the character reveal into measurable times. The smart pointers in Trees and Scripts keep the
// resources alive for the length of a test.
class DialogueTreeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Dialogue = new CGameComponent_DialogueTreeManager(CIndexedString("Any", CIndexedString::NoNumber));
        Game->AddGameComponent(*Dialogue, CGameComponent::eScopeGame);
    }
    // Trees and scripts are released before the game goes, and the resource manager is emptied
    // last, when the fixture holds no references into it. A test that has already deleted the game
    // sets Game to null, which makes the delete here do nothing.
    void TearDown() override
    {
        CaptureStdoutOf([&] {
            Trees.clear();
            Scripts.clear();
            delete Game;
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    // A tree of nodes given as (id, name, text, node function) with responses (text, target id or -1, function).
    struct NodeSpec
    {
        unsigned int Id;
        const char* Name;
        const char* Text;
        const char* Function;
        // Each tuple is the text, the target node id and the function name. A target of -1 becomes
        // a null node, which ends the tree when chosen; an empty function name means the response
        // is offered unconditionally.
        std::vector<std::tuple<const char*, int, const char*>> Responses;
    };
    // Builds the tree in memory in two passes and makes the first listed node the start node, so
    // the list must not be empty. Script and description are optional; without a script, the
    // functions named by nodes and responses do not exist.
    CResourceObject_DialogueTree* MakeTree(const std::vector<NodeSpec>& nodes, const char* script = nullptr,
                                           const char* description = nullptr)
    {
        // The count of trees so far gives each one its own name: tree0, tree1 and so on. Trees is
        // emptied only in TearDown, so no name repeats within a test.
        auto* tree = new CResourceObject_DialogueTree(CString("tree") + CString(static_cast<int>(Trees.size())));
        Trees.emplace_back(tree);
        for (const NodeSpec& spec : nodes)
            tree->SetNode(spec.Id, std::make_unique<CDialogueTreeNode>(spec.Id, spec.Name, spec.Function, spec.Text,
                                                                        -1, -1));
        // Responses are added only after every node exists, because a response may point forward,
        // as from node 0 to node 1, or back again. In a single pass GetNode would be asked for
        // nodes not yet set.
        for (const NodeSpec& spec : nodes)
            for (const auto& response : spec.Responses)
                tree->GetNode(spec.Id)->Responses.push_back(std::make_unique<CDialogueTreeConnection>(
                    std::get<0>(response), std::get<2>(response),
                    std::get<1>(response) < 0 ? nullptr : tree->GetNode(static_cast<unsigned int>(std::get<1>(response)))));
        tree->SetStartNode(tree->GetNode(nodes.front().Id));
        if (description)
            tree->SetDescription(description);
        if (script)
        {
            auto* resource = new CResourceObject_Script(CString("script") + CString(static_cast<int>(Scripts.size())));
            Scripts.emplace_back(resource);
            // The text sits in a string of its own on the heap, so its characters stay at the same
            // address when ScriptTexts grows. Held by value, a short string would move with the
            // vector and the pointer given to SetText would go stale.
            ScriptTexts.emplace_back(new std::string(script));
            resource->SetText(&(*ScriptTexts.back())[0], static_cast<unsigned int>(ScriptTexts.back()->size()), false);
            tree->SetScriptResource(resource);
        }
        return tree;
    }
    // Returns what was logged while the tree was set, so a test can look for the output of the
    // session scripts. A null tree is allowed and ends the conversation.
    std::string Start(CResourceObject_DialogueTree* tree)
    {
        return CaptureStdoutOf([&] { Dialogue->SetDialogueTree(tree); });
    }
    // A dt of zero lets a pending choice take effect without moving the reveal on in time.
    std::string Update(float dt)
    {
        return CaptureStdoutOf([&] { Dialogue->Update(dt); });
    }
    // Updates in steps of dt until the responses show: the times at which each character appeared, and last the
    // time of the responses (-1 when they never came within the limit).
    std::vector<float> RevealTimes(float dt, float limit, std::function<void(unsigned int)> onCharacter = nullptr)
    {
        std::vector<float> times;
        float now = 0.0f;
        // Counting starts from what is already revealed, so characters shown before the call get
        // no entry.
        unsigned int shown = Dialogue->GetRevealedCharacters();
        for (int step = 0; now < limit; ++step)
        {
            // The time is multiplied out from the step number instead of being summed, so rounding
            // errors do not pile up over thousands of steps.
            now = static_cast<float>(step + 1) * dt;
            Update(dt);
            // A step that reveals several characters leaves a single entry, so dt has to be
            // shorter than the shortest delay under test.
            if (Dialogue->GetRevealedCharacters() != shown)
            {
                shown = Dialogue->GetRevealedCharacters();
                times.push_back(now);
                if (onCharacter)
                    onCharacter(shown);
            }
            if (Dialogue->AreResponsesShown())
            {
                times.push_back(now);
                return times;
            }
        }
        times.push_back(-1.0f);
        return times;
    }
    static std::vector<std::string> Texts(const std::vector<CString>& texts)
    {
        std::vector<std::string> out;
        for (const CString& text : texts)
            out.push_back(text.c_str());
        return out;
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_DialogueTreeManager* Dialogue = nullptr;
    // Declared before Scripts, so the texts are destroyed after the script resources that were
    // given pointers to them.
    std::vector<std::unique_ptr<std::string>> ScriptTexts;
    std::vector<CSmartPointer<CResourceObject_Script>> Scripts;
    std::vector<CSmartPointer<CResourceObject_DialogueTree>> Trees;
};

// One millisecond per update, well below the shortest delay measured here, about 17 milliseconds
// for a hurried character.
constexpr float Step = 0.001f;
// Measured times are multiples of Step, so a gap can be off by up to one step; the extra half step
// absorbs float rounding.
constexpr float Slack = 0.0015f;
} // namespace

// [SECTION] Revealing the text

TEST_F(DialogueTreeManagerTest, CharactersComeOneByOneWithALongerPauseAfterAFullStopThenTheResponses)
{
    Start(MakeTree({{0, "", "ab.def", "", {{"Yes", -1, ""}}}}));
    EXPECT_EQ(Dialogue->GetCurrentNode()->Id, 0);
    const std::vector<float> times = RevealTimes(Step, 2.0f);
    // Six characters and the responses make seven entries. The first character comes with the very
    // first update. The long gaps are the third, between the full stop and d, and the last,
    // between f and the responses.
    ASSERT_EQ(times.size(), 7u);
    EXPECT_NEAR(times[0], Step, 1e-6f);
    const float gaps[] = {0.05f, 0.05f, 0.25f, 0.05f, 0.05f, 0.25f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(times[i + 1] - times[i], gaps[i], Slack) << "gap " << i;
    EXPECT_EQ(Texts(Dialogue->GetResponseTexts()), std::vector<std::string>{"Yes"});
}

TEST_F(DialogueTreeManagerTest, HurryingShortensTheCharacterDelaysButNotThePauseUntilTheNextNode)
{
    CResourceObject_DialogueTree* tree = MakeTree({{0, "", "ab.def", "", {{"On", 1, ""}}}, {1, "", "xyz", "", {}}});
    Start(tree);
    // The hurry goes through a Lua function, so the binding offered to scripts is tested along
    // with the manager.
    CLuaOfComponents lua({Dialogue}, "function Hurry() HurryDialogueText() end\n");
    const std::vector<float> times = RevealTimes(Step, 2.0f, [&](unsigned int shown) {
        if (shown == 1)
            lua.Call("Hurry");
    });
    // The gap from a to b was already running and stays 0.05. The following ones shrink to a
    // third: about 0.0167 per character and 0.0833 after the full stop. The final wait before the
    // responses keeps its full 0.25.
    ASSERT_EQ(times.size(), 7u);
    // The delay already running when the hurry comes keeps its length.
    const float gaps[] = {0.05f, 0.05f / 3, 0.25f / 3, 0.05f / 3, 0.05f / 3, 0.25f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(times[i + 1] - times[i], gaps[i], Slack) << "gap " << i;

    Dialogue->ChooseDialogueReponse(0);
    const std::vector<float> next = RevealTimes(Step, 2.0f);
    ASSERT_EQ(next.size(), 4u);
    // Hurrying holds for one node only: the first gap of the next node is 0.05 again, not 0.0167.
    EXPECT_NEAR(next[1] - next[0], 0.05f, Slack);
}

TEST_F(DialogueTreeManagerTest, ANegativePreResponsePauseWaitsFiveHundredthsPerCharacter)
{
    // A negative value does not mean no pause; it makes the pause depend on the length of the
    // text.
    Dialogue->PreResponsePause = -1.0f;
    Start(MakeTree({{0, "", "abcdefghijklmnopqrst", "", {{"Yes", -1, ""}}}}));
    const std::vector<float> times = RevealTimes(Step, 5.0f);
    // Twenty characters and the responses. The last gap is therefore 20 * 0.05 = 1 second.
    ASSERT_EQ(times.size(), 21u);
    EXPECT_NEAR(times[20] - times[19], 1.0f, Slack);
}

// [SECTION] Script hooks

TEST_F(DialogueTreeManagerTest, ANodeFunctionThatIsNotTrueHoldsTheResponsesUntilTheNodeIsMadeReady)
{
    // Hold keeps node 0 from becoming ready. Yes shows that the function receives the node id.
    // NotABool returns 1, which Lua counts as true in a condition, yet only a real boolean true
    // lets a response through.
    const char* script = "function Hold(id) return false end\n"
                         "function Yes(id) return id == 0 end\n"
                         "function NotABool(id) return 1 end\n";
    const std::vector<NodeSpec> nodes = {
        {0, "", "hi", "Hold", {{"plain", -1, ""}, {"agreed", -1, "Yes"}, {"number", -1, "NotABool"}, {"gone", -1, "Missing"}}}};
    // The second round has no script at all. A node function that cannot be found holds the
    // responses just as one returning false does.
    for (const char* withScript : {script, static_cast<const char*>(nullptr)})
    {
        Start(MakeTree(nodes, withScript));
        // Without the hold, the two characters of the text would have their responses after about
        // 0.3 seconds, so three seconds are ample to show that they never come.
        EXPECT_EQ(RevealTimes(Step, 3.0f).back(), -1.0f);
        EXPECT_TRUE(Dialogue->GetResponseTexts().empty());

        CLuaOfComponents lua({Dialogue}, "function Ready() SetDialogueNodeReady() end\n");
        lua.Call("Ready");
        // With the script, "number" fails for not returning a boolean and "gone" for naming a
        // function that does not exist. Without it "agreed" fails as well, which leaves only the
        // response that names no function.
        const std::vector<std::string> once =
            withScript ? std::vector<std::string>{"plain", "agreed"} : std::vector<std::string>{"plain"};
        EXPECT_EQ(Texts(Dialogue->GetResponseTexts()), once);
        // Making the node ready again runs through its responses once more and appends those that
        // pass, so the list with the script becomes plain, agreed, plain, agreed.
        lua.Call("Ready");
        std::vector<std::string> twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        EXPECT_EQ(Texts(Dialogue->GetResponseTexts()), twice);
    }
}

// [SECTION] Choosing responses

TEST_F(DialogueTreeManagerTest, AdvancingFollowsTheChosenResponseInTheNextUpdate)
{
    // Only the response at index 1 leads to node 2; both others lead to node 1. Arriving at node 2
    // therefore proves that the index was honoured.
    CResourceObject_DialogueTree* tree = MakeTree(
        {{0, "", "a", "", {{"one", 1, ""}, {"two", 2, ""}, {"three", 1, ""}}}, {1, "", "b", "", {}}, {2, "", "c", "", {}}});
    Start(tree);
    RevealTimes(Step, 1.0f);
    ASSERT_EQ(Dialogue->GetResponseTexts().size(), 3u);
    CLuaOfComponents lua({Dialogue}, "function Advance() return AdvanceDialogueTree(1) end\n"
                                     "function Beyond() return AdvanceDialogueTree(5) end\n");
    // The result is false while a conversation has a current node. The call only stores the
    // choice: the node is still 0 afterwards, and the next update moves on.
    EXPECT_FALSE(lua.CallBool("Advance"));
    EXPECT_EQ(Dialogue->GetCurrentNode(), tree->GetNode(0));
    Update(0.0f);
    EXPECT_EQ(Dialogue->GetCurrentNode(), tree->GetNode(2));

    // A choice beyond the offered responses is dropped; the node stays.
    lua.CallBool("Beyond");
    Update(0.0f);
    EXPECT_EQ(Dialogue->GetCurrentNode(), tree->GetNode(2));
}

TEST_F(DialogueTreeManagerTest, AdvancingWithNoNodeReturnsTrueAndClosesTheScreenAtOnce)
{
    // No tree has been set, so the screen is open without a current node. In that state advancing
    // reports true and closes the screen within the call, with no update needed, and input goes
    // back from the UI to the game.
    Dialogue->ShowDialogueTree(true);
    ASSERT_TRUE(Dialogue->GetDialogueScreen());
    EXPECT_TRUE(Game->GetInputManager().IsUIOnly());
    CLuaOfComponents lua({Dialogue}, "function Advance() return AdvanceDialogueTree(0) end\n");
    EXPECT_TRUE(lua.CallBool("Advance"));
    EXPECT_EQ(Dialogue->GetDialogueScreen(), nullptr);
    EXPECT_FALSE(Game->GetInputManager().IsUIOnly());
}

TEST_F(DialogueTreeManagerTest, AnEndedExtensionTreeResumesTheTreeBelowAtItsNode)
{
    // The two node names differ only in case, which shows that extensions are matched
    // case-sensitively. The response "leave" has no target and so ends the base tree.
    CResourceObject_DialogueTree* base =
        MakeTree({{0, "Gate", "a", "", {{"own", 1, ""}, {"leave", -1, ""}}}, {1, "gate", "b", "", {{"back", 0, ""}}}},
                 "function OnSessionEnd() print('base ended') end\n");
    // Has no description, so its offer appears under the fallback text "Dialogue". Its start
    // function names a node that does not exist, although a node called Later does.
    CResourceObject_DialogueTree* extension =
        MakeTree({{0, "", "x", "", {{"done", -1, ""}}}, {1, "Later", "y", "", {}}},
                 "function OnSessionStart() return 'Nowhere' end\n"
                 "function OnSessionEnd() print('extension ended') end\n");
    CResourceObject_DialogueTree* named = MakeTree({{0, "", "n", "", {}}}, nullptr, "Ask about the gate");
    Dialogue->RegisterDialogueExtension(base, extension, "Gate");
    // Registering the same tree twice makes two entries, and unregistering takes away one, so
    // exactly one offer of this tree remains.
    Dialogue->RegisterDialogueExtension(base, named, "Gate");
    Dialogue->RegisterDialogueExtension(base, named, "Gate");
    Dialogue->UnRegisterDialogueExtension(base, named, "Gate");

    Start(base);
    RevealTimes(Step, 1.0f);
    // The node's own responses come first, then the extensions in the order they were registered.
    // Choice indices run through the combined list, so the extension is number 2 here.
    EXPECT_EQ(Texts(Dialogue->GetResponseTexts()),
              (std::vector<std::string>{"own", "leave", "Dialogue", "Ask about the gate"}));
    // Only at nodes of exactly that name.
    Dialogue->ChooseDialogueReponse(0);
    Update(0.0f);
    RevealTimes(Step, 1.0f);
    EXPECT_EQ(Texts(Dialogue->GetResponseTexts()), std::vector<std::string>{"back"});
    Dialogue->ChooseDialogueReponse(0);
    Update(0.0f);
    RevealTimes(Step, 1.0f);

    Dialogue->ChooseDialogueReponse(2);
    Update(0.0f);
    // The start node its script names does not exist: the root.
    EXPECT_EQ(Dialogue->GetCurrentTree(), extension);
    EXPECT_EQ(Dialogue->GetCurrentNode(), extension->GetNode(0));
    RevealTimes(Step, 1.0f);
    // "done" has no target, so it ends the extension only. Its end event runs, the tree below is
    // taken up again at node 0, where it was left, and the state depth drops back to one.
    Dialogue->ChooseDialogueReponse(0);
    const std::string log = Update(0.0f);
    EXPECT_NE(log.find("extension ended"), std::string::npos) << log;
    EXPECT_EQ(log.find("base ended"), std::string::npos) << log;
    EXPECT_EQ(Dialogue->GetCurrentTree(), base);
    EXPECT_EQ(Dialogue->GetCurrentNode(), base->GetNode(0));
    EXPECT_EQ(Dialogue->GetStateDepth(), 1u);

    RevealTimes(Step, 1.0f);
    // With nothing left below, ending the base tree runs its own end event and leaves neither a
    // node nor a state.
    Dialogue->ChooseDialogueReponse(1);
    EXPECT_NE(Update(0.0f).find("base ended"), std::string::npos);
    EXPECT_EQ(Dialogue->GetCurrentNode(), nullptr);
    EXPECT_EQ(Dialogue->GetStateDepth(), 0u);
}

TEST_F(DialogueTreeManagerTest, SettingNoTreeEndsTheConversationWithoutItsEndEvent)
{
    Start(MakeTree({{0, "", "a", "", {}}}, "function OnSessionEnd() print('ended') end\n"));
    // Setting a null tree drops the conversation without calling OnSessionEnd, unlike a response
    // without a target, which does run it.
    EXPECT_EQ(Start(nullptr).find("ended"), std::string::npos);
    EXPECT_EQ(Dialogue->GetCurrentNode(), nullptr);
}

// A game that ends with its conversation open gives the input manager, which every game shares, back as it found it.
TEST_F(DialogueTreeManagerTest, AGameEndedMidConversationLeavesTheNextGamesInputToItsPlayers)
{
    Dialogue->ShowDialogueTree(true);
    // Asked of the static manager directly, because the game it would otherwise be reached through
    // is about to be deleted.
    ASSERT_TRUE(CGameInput::InputManager.IsUIOnly());
    CaptureStdoutOf([&] { delete Game; });
    // Keeps TearDown from deleting the game a second time.
    Game = nullptr;
    EXPECT_FALSE(CGameInput::InputManager.IsUIOnly());
}

// [SECTION] The screen

TEST_F(DialogueTreeManagerTest, TheCodeBuiltScreenListsResponsesAndAPressFollowsTheListsSelection)
{
    CResourceObject_DialogueTree* tree = MakeTree(
        {{0, "", "Hello", "", {{"one", 1, ""}, {"two", 2, ""}, {"three", 1, ""}}}, {1, "", "b", "", {}}, {2, "", "c", "", {}}});
    // No UI template has been read, so the manager builds the screen in code. It is opened before
    // the tree starts and picks up the text and responses as they come.
    Dialogue->ShowDialogueTree(true);
    CDialogueTreeScreen* screen = Dialogue->GetDialogueScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->GetResponseList());
    ASSERT_TRUE(screen->GetTextWidget());
    Start(tree);
    RevealTimes(Step, 1.0f);
    EXPECT_EQ(std::string(screen->GetTextWidget()->GetText().c_str()), "Hello");

    CListBoxWidget* list = screen->GetResponseList();
    ASSERT_EQ(list->GetNumItems(), 3u);
    const char* const texts[] = {"one", "two", "three"};
    for (unsigned int i = 0; i < 3; ++i)
    {
        auto* button = dynamic_cast<CUITextButton*>(list->GetItem(i));
        ASSERT_TRUE(button);
        // The given name is the copy's object name; its widget name stays the model item's.
        EXPECT_EQ(std::string(button->GetName().GetString().c_str()), "responsebutton" + std::to_string(i));
        EXPECT_EQ(std::string(button->GetWidgetName().c_str()), "responsebutton");
        EXPECT_EQ(std::string(button->GetText().c_str()), texts[i]);
    }
    // The press arrives through the list with a wrong index: the selection counts.
    list->PressItem(1);
    screen->ListBoxItemPressed(*list, 0, nullptr);
    Update(0.0f);
    EXPECT_EQ(Dialogue->GetCurrentNode(), tree->GetNode(2));
    // Moving on clears the old responses, so none of them can be pressed while the next text is
    // being revealed.
    EXPECT_EQ(list->GetNumItems(), 0u);

    screen->SetResponses({});
    EXPECT_EQ(list->GetNumItems(), 0u);
}

// [SECTION] The dialogue camera and the settings

namespace
{
// Returns the weight the camera is being blended towards, or -1 when the viewport does not hold
// it. The optional weight receives the current value and stays untouched when the camera is not
// found.
float TargetOf(const CViewport& viewport, const CObjectComponent_Camera* camera, float* weight = nullptr)
{
    for (const CWeightedCamera& entry : viewport.GetCameras())
        if (entry.Camera.Get() == camera)
        {
            if (weight)
                *weight = entry.Weight;
            return entry.TargetWeight;
        }
    return -1.0f;
}
} // namespace

TEST_F(DialogueTreeManagerTest, TheDialogueCameraIsMadeOnceAndBlendedAgainstPlayerZerosDefaultCamera)
{
    // The near plane of 0.25 marks a camera that came from this template. The second file
    // describes an object that is not a camera.
    Folder.WriteFile("resources/dialogcam.obx", "<object class='CPlayerCamera' NearPlane='0.25'/>");
    Folder.WriteFile("resources/plain.obx", "<object class='CWorldObject'/>");
    auto* world = new CWorld;
    CaptureStdoutOf([&] { Game->ActivateWorld(world); });
    CPlayer* player = CGameFramework::StaticGetPlayerManager()->GetPlayer(0);
    ASSERT_TRUE(player);
    auto* viewport = new CViewport;
    Game->ViewManager->AddViewport(viewport, player);
    auto* standard = new CPlayerCamera(Class_CPlayerCamera.GetUniqueObjectName());
    CaptureStdoutOf([&] { world->AddObject(*standard, true); });
    // With this entry the player's own camera becomes the viewport's default, the one the dialogue
    // camera is blended against.
    viewport->AddCamera(*standard->GetCameraComponent(), 1.0f);
    ASSERT_EQ(viewport->GetDefaultCamera(), standard->GetCameraComponent());

    struct Case
    {
        const char* Xml;
        // A negative value skips the check. The first case uses the template that yields no
        // camera, so the manager has to supply one of its own with no near plane to compare.
        float NearPlane;
        bool Instant;
    } const cases[] = {
        {"<GameComponent><Camera template='resources/plain.obx' BlendTime='0.5'/></GameComponent>", -1.0f, false},
        {"<GameComponent><Camera template='resources/dialogcam.obx'/></GameComponent>", 0.25f, true},
    };
    for (const Case& c : cases)
    {
        CXmlDocument document{CString(c.Xml), CCryptoEncoder()};
        std::unique_ptr<CXmlElement> element(document.getDocumentElement(false));
        CaptureStdoutOf([&] { Dialogue->ReadFromXML(*element); });
        const float blend = c.Instant ? 0.0f : 0.5f;
        // The second case has no BlendTime attribute and expects 0, although the first case left
        // 0.5 behind: a missing attribute resets the time and makes the blend instant.
        EXPECT_EQ(Dialogue->BlendTime, blend);

        Start(MakeTree({{0, "", "a", "", {}}}));
        CPlayerCamera* camera = Dialogue->GetDialogueCamera();
        ASSERT_TRUE(camera);
        if (c.NearPlane > 0.0f)
        {
            EXPECT_FLOAT_EQ(camera->GetNearPlane(), c.NearPlane);
        }
        float weight = -1.0f;
        EXPECT_EQ(TargetOf(*viewport, camera->GetCameraComponent(), &weight), 1.0f);
        EXPECT_EQ(TargetOf(*viewport, standard->GetCameraComponent()), 0.0f);
        // One millisecond of a half-second blend gives 0.001 / 0.5 = 0.002. With a blend time of
        // zero the full weight is reached in this one update.
        viewport->Update(0.001f);
        TargetOf(*viewport, camera->GetCameraComponent(), &weight);
        if (c.Instant)
            EXPECT_EQ(weight, 1.0f);
        else
            EXPECT_NEAR(weight, 0.002f, 1e-4f);

        Dialogue->ShowDialogueTree(true);
        EXPECT_TRUE(Game->GetInputManager().IsUIOnly());
        // Closing the screen swaps the targets: the dialogue camera goes towards 0 and the default
        // camera back to 1.
        Dialogue->ShowDialogueTree(false);
        EXPECT_FALSE(Game->GetInputManager().IsUIOnly());
        EXPECT_EQ(TargetOf(*viewport, camera->GetCameraComponent()), 0.0f);
        EXPECT_EQ(TargetOf(*viewport, standard->GetCameraComponent()), 1.0f);

        // Made once: the next conversation keeps it, whatever the template says now.
        if (!c.Instant)
        {
            Start(MakeTree({{0, "", "b", "", {}}}));
            EXPECT_EQ(Dialogue->GetDialogueCamera(), camera);
            // Start over with the second template.
            CaptureStdoutOf([&] { delete camera; });
            // The manager's reference clears itself when the camera is deleted. Only then does the
            // next conversation make a new camera, this time from the second template.
            ASSERT_EQ(Dialogue->GetDialogueCamera(), nullptr);
        }
    }
}

TEST_F(DialogueTreeManagerTest, SettingsAreWrittenAndReadBack)
{
    Folder.WriteFile("resources/dialogcam.obx", "<object class='CPlayerCamera'/>");
    // The settings are spread over two TextDisplay elements. The second one sets only the sentence
    // pause and must leave the values from the first as they are.
    CXmlDocument document{CString("<GameComponent><TextDisplay TimePerTextCharacter='0.1' PreResponsePause='-1'/>"
                                  "<Camera template='resources/dialogcam.obx' BlendTime='2'/>"
                                  "<TextDisplay EndSentencePause='0.5'/></GameComponent>"),
                          CCryptoEncoder()};
    std::unique_ptr<CXmlElement> element(document.getDocumentElement(false));
    CaptureStdoutOf([&] { Dialogue->ReadFromXML(*element); });
    CXmlElement written(CString("GameComponent"));
    Dialogue->WriteToXML(written, true);
    CGameComponent_DialogueTreeManager again(CIndexedString("x", CIndexedString::NoNumber));
    CaptureStdoutOf([&] { again.ReadFromXML(written); });
    // Neither "Any", given to the written manager, nor "x", given to this one, survives: after
    // reading, the name is DialogueTree.
    EXPECT_EQ(std::string(again.GetName().GetString().c_str()), "DialogueTree");
    EXPECT_FLOAT_EQ(again.TimePerTextCharacter, 0.1f);
    EXPECT_FLOAT_EQ(again.PreResponsePause, -1.0f);
    EXPECT_FLOAT_EQ(again.EndSentencePause, 0.5f);
    EXPECT_FLOAT_EQ(again.BlendTime, 2.0f);
    // Both managers must hold the very same template object, not merely equal ones.
    EXPECT_EQ(again.CameraTemplate.Get(), Dialogue->CameraTemplate.Get());
    EXPECT_EQ(again.UITemplate.Get(), nullptr);
}

// [SECTION] The demo's tree

TEST_F(DialogueTreeManagerTest, TheRangersTreeOffersWorkThatStartsTheLookoutMission)
{
    // The tree's script starts a mission, so the game needs a mission manager before the
    // conversation begins.
    auto* missions = new CGameComponent_MissionManager(CIndexedString("Missions", CIndexedString::NoNumber));
    Game->AddGameComponent(*missions, CGameComponent::eScopeGame);
    // The tree and its mission script are read from the source tree, as the game reads its own folder.
    CSourceRootScope root;
    CResourceObject* found = nullptr;
    CaptureStdoutOf([&] {
        found = CResourceObject::ResourceManager.GetResource(CFile(CString("resources/hollowpinestorm/dialogue/ranger.dlx")),
                                                             Class_CResourceObject_DialogueTree, false);
    });
    auto* tree = dynamic_cast<CResourceObject_DialogueTree*>(found);
    ASSERT_TRUE(tree);
    EXPECT_NE(Start(tree).find("ranger: a conversation starts"), std::string::npos);
    RevealTimes(Step, 5.0f);
    EXPECT_EQ(Texts(Dialogue->GetResponseTexts()),
              (std::vector<std::string>{"Where can I shelter?", "Any work for me?", "Goodbye."}));
    // "Any work for me?" has index 1. The mission has to be active as soon as the choice is
    // followed.
    Dialogue->ChooseDialogueReponse(1);
    Update(0.0f);
    EXPECT_TRUE(missions->IsMissionActive("lookout"));
    RevealTimes(Step, 5.0f);
    Dialogue->ChooseDialogueReponse(0);
    EXPECT_NE(Update(0.0f).find("ranger: the conversation ends"), std::string::npos);
    EXPECT_EQ(Dialogue->GetCurrentNode(), nullptr);
    // Gives the mission at most 200 * 0.01 = 2 seconds of its own time and stops as soon as it is
    // complete.
    for (int i = 0; i < 200 && !missions->IsMissionComplete("lookout"); ++i)
        CaptureStdoutOf([&] { missions->Update(0.01f); });
    EXPECT_TRUE(missions->IsMissionComplete("lookout"));
}

TEST_F(DialogueTreeManagerTest, AScreenFromTheTemplateFindsItsWidgetsOnlyWhenShown)
{
    // Both widgets sit inside a box, so finding them takes a search by name through the whole tree
    // of widgets, not just the screen's direct children.
    Folder.WriteFile("resources/dialogscreen.obx",
                     "<object class='CDialogueTreeScreen' WidgetName='talk'>"
                     "<object class='CUIWidget' WidgetName='box'><object class='CUITextWidget' WidgetName='DialogueText'/>"
                     "<object class='CListBoxWidget' WidgetName='ResponseList'/></object></object>");
    Folder.WriteFile("resources/plainscreen.obx", "<object class='CUIScreen' WidgetName='plain'/>");
    CXmlDocument document{CString("<GameComponent><UI resource='resources/plainscreen.obx'/></GameComponent>"),
                          CCryptoEncoder()};
    std::unique_ptr<CXmlElement> element(document.getDocumentElement(false));
    CaptureStdoutOf([&] { Dialogue->ReadFromXML(*element); });
    // Not a dialogue screen: the conversation runs without one.
    CaptureStdoutOf([&] { Dialogue->ShowDialogueTree(true); });
    EXPECT_EQ(Dialogue->GetDialogueScreen(), nullptr);
    Dialogue->ShowDialogueTree(false);

    CXmlDocument other{CString("<GameComponent><UI resource='resources/dialogscreen.obx'/></GameComponent>"),
                       CCryptoEncoder()};
    element.reset(other.getDocumentElement(false));
    CaptureStdoutOf([&] { Dialogue->ReadFromXML(*element); });
    CObjectBase* made = nullptr;
    // Made straight from the template and never shown, so both widget pointers are still null. The
    // lookup belongs to showing the screen, not to creating it.
    CaptureStdoutOf([&] { made = Dialogue->UITemplate->CreateObjectInstance(&Class_CDialogueTreeScreen); });
    std::unique_ptr<CDialogueTreeScreen> unshown(dynamic_cast<CDialogueTreeScreen*>(made));
    ASSERT_TRUE(unshown);
    EXPECT_EQ(unshown->GetTextWidget(), nullptr);
    EXPECT_EQ(unshown->GetResponseList(), nullptr);

    CaptureStdoutOf([&] { Dialogue->ShowDialogueTree(true); });
    CDialogueTreeScreen* screen = Dialogue->GetDialogueScreen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->GetTextWidget());
    EXPECT_TRUE(screen->GetResponseList());
    Start(MakeTree({{0, "", "Hi", "", {}}}));
    RevealTimes(Step, 1.0f);
    ASSERT_TRUE(screen->GetTextWidget());
    EXPECT_EQ(std::string(screen->GetTextWidget()->GetText().c_str()), "Hi");
}
