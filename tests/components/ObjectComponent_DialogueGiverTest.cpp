// Dialogue givers: an interaction stops the interactor before the dialogue starts and shows, then runs the usual
// interaction; without a manager or a tree only part of that happens; the description and the XML.

#include "framework/components/ObjectComponent_DialogueGiver.h"

#include "components/PhysicsBodySupport.h"
#include "framework/components/GameComponents/GameComponent_DialogueTreeManager.h"
#include "framework/core/ClassManager.h"
#include "support/VectorNear.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The tree has a single node, and root_node gives that node's id. SetUp writes this text to the
// file that WithTree names, so a giver that reads WithTree loads this tree.
const char* const HermitTree = "<object class='CResourceObject_DialogueTree' root_node='0'>"
                               "<DialogueNode id='0' name='Hello'>Cold night.</DialogueNode></object>";

// Writes down every step of an interaction with what the dialogue manager shows at that moment.
class DialogueGiverTest : public PhysicsBodyTest, public CPlayerInteractionListener
{
protected:
    // A body that writes down being stopped.
    class CWatchedBody : public CObjectComponent_Physics
    {
    public:
        // The body reports to the fixture through this reference, so its stops land in the same
        // Steps list as the listener's calls and their relative order can be compared.
        CWatchedBody(DialogueGiverTest& test) : CObjectComponent_Physics(Named("Body")), Test(test) {}
        void SetVelocity(const C3DVector& velocity) override
        {
            // The components are summed into one number, so a full stop reads "velocity 0.000000".
            // A vector whose components cancel out would read the same, so the tests also compare
            // the desired velocity. The note is taken before the base class applies the change.
            Test.Note("velocity " + std::to_string(velocity.X + velocity.Y + velocity.Z));
            CObjectComponent_Physics::SetVelocity(velocity);
        }
        DialogueGiverTest& Test;
    };

    void SetUp() override
    {
        // The base fixture comes first because the folder, world and objects used below belong to
        // it. The tree file has to exist before a giver reads its XML.
        PhysicsBodyTest::SetUp();
        Folder.WriteFile("dialogue/hermit.dlx", HermitTree);
        Walker = NewObject("walker");
        Body = Attach(*Walker, new CWatchedBody(*this));
        // A moving walker makes a later stop visible. This call goes through the watched body and
        // notes a step of its own, which is why Steps is cleared afterwards.
        Body->SetVelocity(C3DVector(30, 0, 0));
        Steps.clear();
    }
    // A shown dialogue turns the process-wide input to UI only: hidden again, later tests get their input.
    void TearDown() override
    {
        // Dialogue stays null in a test that never calls AddManager. The hiding has to come before
        // the base teardown, while the manager can still be called.
        if (Dialogue)
            CaptureStdoutOf([&] { Dialogue->ShowDialogueTree(false); });
        PhysicsBodyTest::TearDown();
    }
    // Kept out of SetUp so that a test can first run an interaction with no manager at all. Until
    // this is called, Note adds no suffix to its steps.
    void AddManager()
    {
        Dialogue = new CGameComponent_DialogueTreeManager(Named("Dialogue"));
        Game->AddGameComponent(*Dialogue, CGameComponent::eScopeGame);
    }
    CObjectComponent_DialogueGiver* Giver(const std::string& xml)
    {
        auto* giver = new CObjectComponent_DialogueGiver(Named("Giver"));
        // The XML is read before the giver is attached to its hermit. Whatever loading prints is
        // captured and dropped.
        CaptureStdoutOf([&] { giver->ReadFromXML(*Parse(xml)); });
        Attach(*NewObject("hermit"), giver);
        giver->RegisterInteractionListener(this);
        return giver;
    }
    void Note(const std::string& step)
    {
        // Both flags are sampled at the moment of the step, not at the end of the test. A step
        // noted while a tree is current and its screen exists ends in " talking shown"; one noted
        // before the dialogue starts has no suffix.
        const bool talking = Dialogue && Dialogue->GetCurrentTree();
        const bool shown = Dialogue && Dialogue->GetDialogueScreen();
        Steps.push_back(step + (talking ? " talking" : "") + (shown ? " shown" : ""));
    }
    void OnBeginInteraction(CObjectComponent_PlayerInteraction*, CWorldObjectBase* interactor) override
    {
        Note(std::string("begin ") + (interactor ? interactor->GetName().GetString().c_str() : "nobody"));
    }
    void OnEndInteraction(CObjectComponent_PlayerInteraction*, CWorldObjectBase*) override { Note("end"); }

    CWorldObject* Walker = nullptr;
    CWatchedBody* Body = nullptr;
    CGameComponent_DialogueTreeManager* Dialogue = nullptr;
    std::vector<std::string> Steps;
};

const char* const WithTree = "<c><DialogueTree Resource='dialogue/hermit.dlx'/></c>";
} // namespace

TEST_F(DialogueGiverTest, AnInteractionStopsTheInteractorThenShowsTheDialogueThenRunsTheBase)
{
    AddManager();
    CObjectComponent_DialogueGiver* giver = Giver(WithTree);
    ASSERT_NE(giver->GetDialogueTree(), nullptr);
    CaptureStdoutOf([&] { giver->DoInteraction(Walker); });
    // The suffixes prove the order. The stop has none, so it came before the tree became current;
    // "begin" and "end" carry both, so the dialogue was already on screen when the base
    // interaction told its listener.
    EXPECT_EQ(Steps, (std::vector<std::string>{"velocity 0.000000", "begin walker talking shown", "end talking shown"}));
    ExpectNear(Body->GetDesiredVelocity(), C3DVector());
    EXPECT_EQ(Dialogue->GetCurrentTree(), giver->GetDialogueTree());
}

TEST_F(DialogueGiverTest, WithoutAManagerTheInteractorIsStillStoppedAndWithoutATreeOnlyTheBaseRuns)
{
    CObjectComponent_DialogueGiver* giver = Giver(WithTree);
    // BeginInteraction is called directly here instead of DoInteraction, so no "end" step is
    // expected.
    CaptureStdoutOf([&] { giver->BeginInteraction(Walker); });
    EXPECT_EQ(Steps, (std::vector<std::string>{"velocity 0.000000", "begin walker"}));
    ExpectNear(Body->GetDesiredVelocity(), C3DVector());

    // With a manager now present, the missing tree is the only reason left for no dialogue to
    // start. The walker was stopped by the first half, so it is set moving again and that step is
    // cleared.
    AddManager();
    Body->SetVelocity(C3DVector(30, 0, 0));
    Steps.clear();
    CObjectComponent_DialogueGiver* silent = Giver("<c><DialogueTree Resource=''/></c>");
    EXPECT_EQ(silent->GetDialogueTree(), nullptr);
    CaptureStdoutOf([&] { silent->BeginInteraction(Walker); });
    EXPECT_EQ(Steps, (std::vector<std::string>{"begin walker"}));
    // Without a tree the interactor keeps its 30 units of speed: the stop belongs to the dialogue
    // part, not to the base interaction.
    ExpectNear(Body->GetDesiredVelocity(), C3DVector(30, 0, 0));
    EXPECT_EQ(Dialogue->GetCurrentTree(), nullptr);
}

TEST_F(DialogueGiverTest, TheDescriptionIsTalkUnlessTheXmlSaysOtherwiseAndBothAreWritten)
{
    struct Case
    {
        const char* Xml;
        const char* Description;
        const char* WrittenTree;
    };
    const Case cases[] = {
        {"<c/>", "Talk", "Resource=\"\""},
        {"<c Description='Ask about the storm'><DialogueTree Resource='dialogue/hermit.dlx'/></c>",
         "Ask about the storm", "Resource=\"dialogue/hermit.dlx\""},
        // Every element is read in turn: the last one, here a missing file, decides.
        {"<c><DialogueTree Resource='dialogue/hermit.dlx'/><DialogueTree Resource='dialogue/none.dlx'/></c>", "Talk",
         "Resource=\"\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Xml);
        // This giver is never attached to an object, so the test owns it and deletes it itself.
        std::unique_ptr<CObjectComponent_DialogueGiver> giver(new CObjectComponent_DialogueGiver(Named("Giver")));
        CaptureStdoutOf([&] { giver->ReadFromXML(*Parse(c.Xml)); });
        EXPECT_EQ(giver->GetInteractionDescription(nullptr), CString(c.Description));

        CXmlElement written(CString("object"));
        giver->WriteToXML(written, false);
        const std::string text = ToText(written);
        // Attribute names match ignoring case: the interaction's "description" carries the text.
        EXPECT_NE(text.find(std::string("escription=\"") + c.Description + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("<DialogueTree ") + c.WrittenTree), std::string::npos) << text;

        std::unique_ptr<CObjectComponent_DialogueGiver> again(new CObjectComponent_DialogueGiver(Named("Again")));
        CaptureStdoutOf([&] { again->ReadFromXML(written); });
        EXPECT_EQ(again->GetInteractionDescription(nullptr), CString(c.Description));
        // Pointers are compared, not contents. For the hermit file this means that two reads of
        // one path yield the same tree object; in the other two cases both sides are null.
        EXPECT_EQ(again->GetDialogueTree(), giver->GetDialogueTree());
    }
}

TEST(DialogueGiver, IsAPlayerInteractionMadeByName)
{
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName("CObjectComponent_DialogueGiver"));
    auto* giver = dynamic_cast<CObjectComponent_DialogueGiver*>(made.get());
    ASSERT_NE(giver, nullptr);
    EXPECT_EQ(Class_CObjectComponent_DialogueGiver.GetParent(), &Class_CObjectComponent_PlayerInteraction);
    // A component made by name is given no name of its own here, and its base name is then the
    // class name.
    EXPECT_STREQ(giver->GetName().GetBaseString().c_str(), "CObjectComponent_DialogueGiver");
}
