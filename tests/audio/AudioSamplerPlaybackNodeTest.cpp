// Sample-player graphs read from their XML form and evaluated: how each node chooses or shapes the playback, how list
// nodes read their inputs, and what a graph writes back.

#include "framework/audio/AudioSamplerPlaybackNode_KeyRanges.h"
#include "framework/audio/AudioSamplerPlaybackNode_Mixer.h"
#include "framework/audio/AudioSamplerPlaybackNode_PitchScaleFromNote.h"
#include "framework/audio/AudioSamplerPlaybackNode_Sample.h"
#include "framework/audio/AudioSamplerPlaybackNode_SelectByProperty.h"
#include "framework/audio/AudioSamplerPlaybackNode_SelectRandom.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "io/FileReaders/ReaderTesting.h"
#include "support/StdoutCapture.h"
#include "support/TestPaths.h"
#include "support/IndexedName.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// What a node with a property_name looks its value up in. Keys are indexed strings, so the tests
// build them with Named.
typedef CManagedPropertyMap<CIndexedString> CProperties;

std::string Text(const CXmlElement& element)
{
    CString out;
    element.writeToString(out, CString(), CCryptoEncoder(), CString("UTF-8"));
    return out.c_str();
}

// A Sample node that marks what it chose by its priority alone.
std::string Marked(int priority)
{
    // Evaluating a graph in which nothing was chosen leaves the priority at 1, so a test that has
    // to tell a choice from no choice needs a mark other than 1.
    return "<object class='CAudioSamplerPlaybackNode_Sample' priority='" + std::to_string(priority) + "'/>";
}

// Tests go through three steps here: Player reads a graph from text, Evaluate runs its root on
// fresh playback data, and Written turns the player back into text. The resource manager is static
// and outlives a test, whereas the folder belongs to one fixture object.
class SamplerGraph : public testing::Test
{
protected:
    // Folder is a member, so it is already set up when this body runs. The capture keeps what the
    // reader setup prints out of the test output.
    SamplerGraph() { CaptureStdoutOf([] { DefaultReaders(); }); }
    void TearDown() override
    {
        // Sounds loaded by one test would otherwise still be in the static manager for the next.
        // This runs after the test body has dropped its own pointers and before Folder is
        // destroyed.
        CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
    }

    // A player read from the given children of its resource element; what the read logged goes to log.
    CSmartPointer<CResourceObject_AudioSamplePlayer> Player(const std::string& children, std::string* log = nullptr)
    {
        std::unique_ptr<CXmlElement> element =
            Parse("<object class='CResourceObject_AudioSamplePlayer' name='graph'>" + children + "</object>");
        // An ASSERT cannot be used in a function that returns a value, so a failed parse is
        // recorded here, the read below is skipped, and the caller gets an unread player.
        EXPECT_NE(element, nullptr) << children;
        CSmartPointer<CResourceObject_AudioSamplePlayer> player(new CResourceObject_AudioSamplePlayer(CString("graph")));
        // The capture encloses the read alone, so the log a test searches holds nothing from
        // parsing or from making the player.
        const std::string out = CaptureStdoutOf([&] {
            if (element)
                player->ReadFromXML(*element);
        });
        // A caller that passes no log drops whatever the read printed, so a test that expects a
        // warning has to ask for it.
        if (log)
            *log = out;
        return player;
    }

    // What the player chooses, starting from the callers' values.
    static CAudioSamplePlaybackData Evaluate(const CResourceObject_AudioSamplePlayer& player, int note, int velocity,
                                             const CProperties& properties)
    {
        // Nodes change this data in place, and what no node touches keeps its starting value:
        // priority 1 and pitch scale 1. A player without a root gives the same result as a graph
        // that chose nothing, so tests where that matters assert the root first.
        CAudioSamplePlaybackData data;
        if (CAudioSamplerPlaybackNode* root = player.GetRootNode())
            root->Process(data, note, velocity, properties);
        return data;
    }
    static CAudioSamplePlaybackData Evaluate(const CResourceObject_AudioSamplePlayer& player, int note = 0,
                                             int velocity = 128)
    {
        // Shared by the calls of this overload; it is const, so no test can leave a property
        // behind in it.
        static const CProperties none;
        return Evaluate(player, note, velocity, none);
    }

    // The outer element is named object like the one Player wraps around its children, and the
    // text includes it. Reading the text back through Player therefore means cutting that outer
    // tag off first.
    static std::string Written(const CResourceObject_AudioSamplePlayer& player)
    {
        CXmlElement element(CString("object"));
        player.WriteToXML(element, false);
        return Text(element);
    }

    // Resource paths in the graphs, such as sounds/click.ogg, are relative, so a test that loads a
    // sound first writes the file in here.
    CTempWorkingFolder Folder;
};
} // namespace

// [SECTION] Choosing

TEST_F(SamplerGraph, KeyRangesHandTheNoteToTheFirstRangeThatHoldsItAndHasANode)
{
    // Slot 0 is inverted and never matches; slot 1 holds notes up to 59 but has no node, so slot 2 takes them.
    CSmartPointer<CResourceObject_AudioSamplePlayer> player =
        Player("<object class='CAudioSamplerPlaybackNode_KeyRanges'>"
               "<Input index='0' min='70' max='60'>" + Marked(30) + "</Input>"
               "<Input index='1' min='0' max='59'/>"
               "<Input index='2' min='0' max='59'>" + Marked(10) + "</Input>"
               "<Input index='3' min='60'>" + Marked(20) + "</Input>"
               "</object>");
    // Both ends of a range count: 0 and 59 go to slot 2, 60 to slot 3. Notes 65 and 70 lie between
    // the swapped limits of slot 0 and still reach slot 3. That slot names no max and takes notes
    // up to 128, so 129 and -1 match nothing and leave the priority at 1.
    const struct
    {
        int Note;
        int Priority;
    } cases[] = {{0, 10}, {59, 10}, {60, 20}, {65, 20}, {70, 20}, {128, 20}, {129, 1}, {-1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Evaluate(*player, c.Note).Priority, c.Priority) << "note " << c.Note;
}

TEST_F(SamplerGraph, SelectByPropertyComparesEachEntrysValueWithTheProperty)
{
    // %A and %B are placeholders for nodes marked 10 and 20, filled in by the loop below. The
    // entry with the value 'default' is chosen when the property is missing, not when its value
    // matches no entry: 'gravel' gives 1, not 20.
    const char* grassOrDefault = "<Input index='0' type='string' value='grass'>%A</Input>"
                                 "<Input index='1' type='string' value='default'>%B</Input>";
    const struct
    {
        const char* Entries;
        // The property "surface" (none when Kind is null).
        const char* Kind;
        // Text that is turned into a value of Kind; not used when Kind is null.
        const char* Value;
        // 10 when %A was chosen, 20 for %B, 1 when no node ran.
        int Priority;
    } cases[] = {
        {grassOrDefault, nullptr, "", 20},
        {grassOrDefault, "string", "grass", 10},
        {grassOrDefault, "string", "gravel", 1},
        // The entry's value is the left operand: 3 <= 5 holds, so 3 is not greater.
        {"<Input type='int' value='3' compare='GreaterThan'>%A</Input>", "int", "5", 1},
        {"<Input type='int' value='7' compare='GreaterThan'>%A</Input>", "int", "5", 10},
        {"<Input type='int' value='5' compare='GreaterThanOrEquals'>%A</Input>", "int", "5", 10},
        {"<Input type='int' value='4' compare='LessThan'>%A</Input>", "int", "5", 10},
        {"<Input type='int' value='5' compare='LessThan'>%A</Input>", "int", "5", 1},
        // No value of one kind compares with another: "not <=" holds for any int.
        {"<Input type='float' value='3.0' compare='GreaterThan'>%A</Input>", "int", "-100", 10},
        {"<Input type='float' value='3.0' compare='GreaterThan'>%A</Input>", "int", "100", 10},
        {"<Input type='string' value='grass' compare='NotEquals'>%A</Input>", "string", "gravel", 10},
        {"<Input type='string' value='grass' compare='NotEquals'>%A</Input>", nullptr, "", 10},
        {"<Input type='string' value='grass' compare='NotEquals'>%A</Input>", "string", "grass", 1},
        // Comparison names in any letter case; a text that names none reads as LessThanOrEquals.
        {"<Input type='int' value='7' compare='greaterthan'>%A</Input>", "int", "5", 10},
        {"<Input type='int' value='5' compare='bogus'>%A</Input>", "int", "5", 10},
        {"<Input type='int' value='6' compare='bogus'>%A</Input>", "int", "5", 1},
        // An entry without a value is passed over; a matching entry without a node ends the search.
        {"<Input index='0'>%A</Input><Input index='1' type='int' value='5'>%B</Input>", "int", "5", 20},
        {"<Input index='0' type='int' value='5'/><Input index='1' type='int' value='5'>%B</Input>", "int", "5", 1},
    };
    for (const auto& c : cases)
    {
        std::string entries = c.Entries;
        // The search starts from the beginning after each replacement. It ends because the text
        // put in contains neither placeholder.
        for (const auto& mark : {std::make_pair(std::string("%A"), Marked(10)), std::make_pair(std::string("%B"), Marked(20))})
            for (size_t at = entries.find(mark.first); at != std::string::npos; at = entries.find(mark.first))
                entries.replace(at, mark.first.size(), mark.second);
        CSmartPointer<CResourceObject_AudioSamplePlayer> player = Player(
            "<object class='CAudioSamplerPlaybackNode_SelectByProperty' property_name='surface'>" + entries + "</object>");
        CProperties properties;
        if (c.Kind)
        {
            // The property is created from the name of its kind and then given its value as text,
            // so one table can hold ints and strings alike.
            std::unique_ptr<CProperty> value(CProperty::Create(CEnumClass_EPropertyType::GetEnumFromString(CString(c.Kind))));
            value->SetValue(CString(c.Value));
            // The value is freed at the end of this block, before Evaluate looks the property up,
            // so the test depends on the map not holding on to this pointer.
            properties.SetProperty(Named("surface"), value.get());
        }
        EXPECT_EQ(Evaluate(*player, 0, 128, properties).Priority, c.Priority)
            << c.Entries << " against " << (c.Kind ? c.Kind : "none") << " " << c.Value;
    }
}

TEST_F(SamplerGraph, SelectRandomLetsTheSlotOfTheDrawProcessAndAnEmptyOneNothing)
{
    // Index 1 is left out, which makes three slots with an empty one in the middle. A draw that
    // lands there must leave the priority at 1 rather than move on to a neighbour.
    CSmartPointer<CResourceObject_AudioSamplePlayer> player =
        Player("<object class='CAudioSamplerPlaybackNode_SelectRandom'>"
               "<Input index='0'>" + Marked(10) + "</Input><Input index='2'>" + Marked(30) + "</Input></object>");
    // The expected choices are worked out from the same random sequence the node will use, so both
    // loops have to start from the same seed.
    std::srand(91);
    std::vector<int> expected;
    for (int i = 0; i < 60; ++i)
    {
        // The same reduction the node has to make: the draw modulo the number of slots. A draw of
        // 7 gives slot 1, the empty one, and so priority 1; a draw of 8 gives slot 2 and priority
        // 30.
        const unsigned int slot = static_cast<unsigned int>(std::rand()) % 3u;
        expected.push_back(slot == 0 ? 10 : slot == 2 ? 30 : 1);
    }
    // Seeded again right before the evaluations. Any other call to rand between here and the end
    // of the loop would shift the sequence and break the comparison.
    std::srand(91);
    std::vector<int> chosen;
    for (int i = 0; i < 60; ++i)
        chosen.push_back(Evaluate(*player).Priority);
    // Comparing the whole sequence also shows that an evaluation takes exactly one draw: a second
    // draw, for instance after hitting an empty slot, would put the later choices out of step.
    EXPECT_EQ(chosen, expected);

    // Without slots there is nothing to draw from.
    CSmartPointer<CResourceObject_AudioSamplePlayer> empty =
        Player("<object class='CAudioSamplerPlaybackNode_SelectRandom'/>");
    // Evaluate also gives 1 when there is no root, so the root has to be shown to exist for the
    // next check to mean anything.
    ASSERT_NE(empty->GetRootNode(), nullptr);
    // With no slots the remainder would be a division by zero, so the node has to return before it
    // picks one.
    EXPECT_EQ(Evaluate(*empty).Priority, 1);
}

// [SECTION] Shaping

TEST_F(SamplerGraph, RandomPitchScaleStaysWithinItsRangeBelowTheMaximum)
{
    CSmartPointer<CResourceObject_AudioSamplePlayer> player =
        Player("<object class='CAudioSamplerPlaybackNode_RandomPitchScale' min='0.9' max='1.1'/>");
    // A fixed seed makes the 5000 draws the same on each run with a given C library.
    std::srand(7);
    // Both start outside the range on the far side, so the first draw replaces them.
    float lowest = 2.0f, highest = 0.0f;
    for (int i = 0; i < 5000; ++i)
    {
        const float pitch = Evaluate(*player).PitchScale;
        lowest = std::min(lowest, pitch);
        highest = std::max(highest, pitch);
    }
    EXPECT_GE(lowest, 0.9f);
    EXPECT_LT(highest, 1.1f);
    // The draws spread over the range rather than sticking to one end.
    EXPECT_LT(lowest, 0.92f);
    // Each margin is 0.02 of a range 0.2 wide, a tenth of it, so evenly spread draws put about 500
    // of the 5000 in each.
    EXPECT_GT(highest, 1.08f);

    // Equal limits leave no room below the maximum, and the result has to be the limit itself.
    CSmartPointer<CResourceObject_AudioSamplePlayer> fixed =
        Player("<object class='CAudioSamplerPlaybackNode_RandomPitchScale' min='1.25' max='1.25'/>");
    EXPECT_FLOAT_EQ(Evaluate(*fixed).PitchScale, 1.25f);
}

TEST_F(SamplerGraph, PitchScaleFromNotePlaysTheBaseNoteAtItsOwnPitch)
{
    CSmartPointer<CResourceObject_AudioSamplePlayer> player =
        Player("<object class='CAudioSamplerPlaybackNode_PitchScaleFromNote' base='81'/>");
    // The scale doubles every twelve notes above the base and halves every twelve below: 93 is 12
    // above 81 and gives 2, 69 is 12 below and gives 0.5.
    EXPECT_FLOAT_EQ(Evaluate(*player, 81).PitchScale, 1.0f);
    EXPECT_NEAR(Evaluate(*player, 93).PitchScale, 2.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(*player, 69).PitchScale, 0.5f, 1e-5f);
    // A node made in code has its default base's frequency, not a zero to divide by.
    CAudioSamplerPlaybackNode_PitchScaleFromNote made(Named("made"));
    // This node never went through ReadFromXML, so its base is the one the constructor sets. Note
    // 96 coming out at scale 1 shows that this base is 96.
    CAudioSamplePlaybackData data;
    made.Process(data, 96, 128, CProperties());
    EXPECT_FLOAT_EQ(data.PitchScale, 1.0f);
}

TEST_F(SamplerGraph, PitchScaleFromPropertyTakesOnlyAFloatProperty)
{
    CSmartPointer<CResourceObject_AudioSamplePlayer> player =
        Player("<object class='CAudioSamplerPlaybackNode_PitchScaleFromProperty' property_name='revs'/>");
    CProperties properties;
    EXPECT_FLOAT_EQ(Evaluate(*player, 0, 128, properties).PitchScale, 1.0f);
    // If an int were converted, the scale would become 3; it has to stay at 1, as it does with no
    // property at all.
    const CProperty_Int asInt(3);
    properties.SetProperty(Named("revs"), &asInt);
    EXPECT_FLOAT_EQ(Evaluate(*player, 0, 128, properties).PitchScale, 1.0f);
    const CProperty_Float asFloat(1.75f);
    // Set under the same name, this takes the place of the int property.
    properties.SetProperty(Named("revs"), &asFloat);
    EXPECT_FLOAT_EQ(Evaluate(*player, 0, 128, properties).PitchScale, 1.75f);
}

TEST_F(SamplerGraph, VolumeFromVelocityAndAMixersLaterInputsOverwriteEarlierOnes)
{
    CSmartPointer<CResourceObject_AudioSamplePlayer> velocity =
        Player("<object class='CAudioSamplerPlaybackNode_VolumeFromVelocity'/>");
    // The volume is the velocity divided by 127. It is not cut at 1: 128, the default velocity of
    // Evaluate, gives about 1.008.
    EXPECT_FLOAT_EQ(Evaluate(*velocity, 0, 127).Volume, 1.0f);
    EXPECT_FLOAT_EQ(Evaluate(*velocity, 0, 0).Volume, 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(*velocity, 0, 128).Volume, 128.0f / 127.0f);

    const std::string sample = "<object class='CAudioSamplerPlaybackNode_Sample' volume='0.5' priority='4'/>";
    const std::string fromVelocity = "<object class='CAudioSamplerPlaybackNode_VolumeFromVelocity'/>";
    CSmartPointer<CResourceObject_AudioSamplePlayer> sampleFirst =
        Player("<object class='CAudioSamplerPlaybackNode_Mixer'><Input index='0'>" + sample +
               "</Input><Input index='1'>" + fromVelocity + "</Input></object>");
    // The sample sets volume 0.5 and priority 4, then the velocity node sets the volume to 64/127,
    // about 0.504. The priority stays at 4 because the velocity node does not touch it.
    CAudioSamplePlaybackData data = Evaluate(*sampleFirst, 0, 64);
    EXPECT_FLOAT_EQ(data.Volume, 64.0f / 127.0f);
    EXPECT_EQ(data.Priority, 4);
    // The sample comes first in the text but has index 1. It still runs last and its 0.5 stands,
    // so the index decides the order, not the place in the document.
    CSmartPointer<CResourceObject_AudioSamplePlayer> velocityFirst =
        Player("<object class='CAudioSamplerPlaybackNode_Mixer'><Input index='1'>" + sample +
               "</Input><Input index='0'>" + fromVelocity + "</Input></object>");
    EXPECT_FLOAT_EQ(Evaluate(*velocityFirst, 0, 64).Volume, 0.5f);
}

// [SECTION] Reading and writing

TEST_F(SamplerGraph, AnInputIndexMakesEmptySlotsBelowItThatAreNotWrittenBack)
{
    CSmartPointer<CResourceObject_AudioSamplePlayer> player = Player(
        "<object class='CAudioSamplerPlaybackNode_Mixer' name='m'><Input index='3'>" + Marked(5) + "</Input></object>");
    // GetRootNode gives the base class, and the slots can be reached only through the mixer type.
    auto* mixer = dynamic_cast<CAudioSamplerPlaybackNode_Mixer*>(player->GetRootNode());
    ASSERT_NE(mixer, nullptr);
    // Index 3 needs four slots, 0 to 3. This is an ASSERT because the lines below index into the
    // list.
    ASSERT_EQ(mixer->Inputs.size(), 4u);
    EXPECT_EQ(mixer->Inputs[0].Get(), nullptr);
    EXPECT_NE(mixer->Inputs[3].Get(), nullptr);
    // The one input that has a node is written with its own index, so reading the text back puts
    // it in slot 3 again.
    const std::string written = Written(*player);
    EXPECT_EQ(CountOccurrences(written, "<Input"), 1u) << written;
    EXPECT_NE(written.find("<Input index=\"3\">"), std::string::npos) << written;
}

// A file's index is a claim: a negative one would write before the list, a huge one allocate without bound.
TEST_F(SamplerGraph, InputIndicesOutsideTheSlotLimitAreLoggedAndSkipped)
{
    // -1 and 256 lie just outside the two ends of the limit. 2147483647 is the largest 32-bit int,
    // where even adding one to get a slot count would overflow.
    for (const char* node : {"Mixer", "SelectRandom", "KeyRanges", "SelectByProperty"})
        for (const char* index : {"-1", "256", "2147483647"})
        {
            std::string log;
            // One text serves the four node classes; the type and value are there for
            // SelectByProperty. The valid input follows the bad one, so the test also shows that
            // reading goes on after a skip.
            CSmartPointer<CResourceObject_AudioSamplePlayer> player =
                Player(std::string("<object class='CAudioSamplerPlaybackNode_") + node + "' name='list'><Input index='" +
                           index + "' type='int' value='1'>" + Marked(5) + "</Input><Input index='1'>" + Marked(6) +
                           "</Input></object>",
                       &log);
            ASSERT_NE(player->GetRootNode(), nullptr) << node;
            EXPECT_NE(log.find(std::string("WARNING: CAudioSamplerPlaybackNode_") + node + " 'list': Input index " +
                               index + " is outside 0 to 255, skipped"),
                      std::string::npos)
                << log;
            // Only the valid input made slots.
            const std::string written = Written(*player);
            EXPECT_EQ(written.find("index=\"" + std::string(index) + "\""), std::string::npos) << written;
            // The opening quote is part of the search, so index="-1" cannot pass for index="1".
            EXPECT_NE(written.find("index=\"1\""), std::string::npos) << written;
        }
}

TEST_F(SamplerGraph, TheLastNodeChildIsTheRootAndAnythingElseIsPassedOverSilently)
{
    // The second mark is the last child that makes a node. The five children after it are an
    // element of another name, the abstract node class, a class that is no node, an unknown class
    // and an object without a class; none of them may replace or clear the root.
    std::string log;
    CSmartPointer<CResourceObject_AudioSamplePlayer> player =
        Player(Marked(1) + Marked(2) + "<Sample resource='sounds/click.ogg'/>" +
                   "<object class='CAudioSamplerPlaybackNode'/><object class='CResourceObject_AudioData'/>"
                   "<object class='NoSuchClass'/><object/>",
               &log);
    EXPECT_EQ(Evaluate(*player).Priority, 2);
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

    // The abstract class in a slot leaves the slot as it was.
    CSmartPointer<CResourceObject_AudioSamplePlayer> mixer =
        Player("<object class='CAudioSamplerPlaybackNode_Mixer'><Input index='0'>" + Marked(3) +
               "</Input><Input index='0'><object class='CAudioSamplerPlaybackNode'/></Input></object>");
    // Had the second input cleared slot 0, the priority would be 1.
    EXPECT_EQ(Evaluate(*mixer).Priority, 3);
}

TEST_F(SamplerGraph, AGraphWrittenAndReadBackWritesTheSameAndChoosesTheSame)
{
    CSmartPointer<CResourceObject_AudioSamplePlayer> player = Player(
        "<object class='CAudioSamplerPlaybackNode_Mixer' name='top'>"
        "<Input index='0'><object class='CAudioSamplerPlaybackNode_KeyRanges' name='keys'>"
        "<Input index='0' min='0' max='59'>" + Marked(10) + "</Input>"
        "<Input index='1' min='60' max='90'/>"
        "</object></Input>"
        "<Input index='1'><object class='CAudioSamplerPlaybackNode_SelectByProperty' name='by' property_name='surface'>"
        "<Input index='0' type='string' value='ice' compare='notequals'/>"
        "<Input index='1' type='float' value='2.5' compare='LessThan'>" + Marked(20) + "</Input>"
        "<Input index='2'>" + Marked(30) + "</Input>"
        "</object></Input>"
        "<Input index='2'><object class='CAudioSamplerPlaybackNode_RandomPitchScale' name='rp' min='0.5' max='0.5'/></Input>"
        "<Input index='3'><object class='CAudioSamplerPlaybackNode_PitchScaleFromProperty' name='pp' property_name='revs'/></Input>"
        "<Input index='4'><object class='CAudioSamplerPlaybackNode_PitchScaleFromNote' name='pn' base='70'/></Input>"
        "<Input index='5'><object class='CAudioSamplerPlaybackNode_VolumeFromVelocity' name='vv'/></Input>"
        "</object>");
    const std::string written = Written(*player);
    // A key range without a node keeps its place; an entry without a value writes no value and no comparison.
    EXPECT_NE(written.find("<Input index=\"1\" min=\"60\" max=\"90\"/>"), std::string::npos) << written;
    // The source spells it 'notequals'; the writer puts out the canonical name, which is why the
    // round trip compares written text with written text and not with the source.
    EXPECT_NE(written.find("compare=\"NotEquals\""), std::string::npos) << written;
    // The bracket right after the index shows that no type, value or comparison was written.
    EXPECT_NE(written.find("<Input index=\"2\">"), std::string::npos) << written;

    // Cuts out what lies between the first tag and the last closing tag, since Player adds its own
    // outer element. With the first '>' at 7 and the last "</object>" at 50, this takes 42
    // characters from position 8, that is 8 to 49.
    CSmartPointer<CResourceObject_AudioSamplePlayer> again = Player(written.substr(written.find('>') + 1,
                                                                                   written.rfind("</object>") -
                                                                                       written.find('>') - 1));
    EXPECT_EQ(Written(*again), written);
    CProperties properties;
    const CProperty_Float revs(1.5f);
    properties.SetProperty(Named("revs"), &revs);
    // Note 30 falls in the key range that has a node, 75 in the one that has none.
    for (int note : {30, 75})
    {
        // The random pitch node has equal limits of 0.5, so two evaluations can be compared
        // although each may draw its own number.
        const CAudioSamplePlaybackData a = Evaluate(*player, note, 100, properties);
        const CAudioSamplePlaybackData b = Evaluate(*again, note, 100, properties);
        EXPECT_EQ(a.Priority, b.Priority) << note;
        EXPECT_FLOAT_EQ(a.PitchScale, b.PitchScale) << note;
        EXPECT_FLOAT_EQ(a.Volume, b.Volume) << note;
    }
    // The key range sets 10. In the next input the missing surface property satisfies the 'ice'
    // NotEquals entry, which has no node and ends the search, so neither 20 nor 30 overwrites it.
    EXPECT_EQ(Evaluate(*player, 30, 100, properties).Priority, 10);
}

TEST_F(SamplerGraph, ASampleWhoseSoundCannotBeLoadedIsLoggedAndChoosesNone)
{
    Folder.WriteFile("sounds/click.ogg", CTempWorkingFolder::ReadFile(std::string(TEST_DATA_DIR) +
                                                                     "/../../resources/hollowpinestorm/sounds/click.ogg"));
    // This file exists but cannot be decoded, unlike sounds/absent.ogg below, which is not there
    // at all; both have to end in the same warning.
    Folder.WriteFile("sounds/noise.ogg", "not an ogg stream");
    CSmartPointer<CResourceObject_AudioSamplePlayer> click =
        Player("<object class='CAudioSamplerPlaybackNode_Sample' pitch='1.5' volume='0.25' priority='3' "
               "resource='sounds/click.ogg'/>");
    const CAudioSamplePlaybackData chosen = Evaluate(*click);
    // If the good sound had failed to load, the next check would compare null with null and the
    // loop below would start from no sound, so the test stops here.
    ASSERT_NE(chosen.AudioData.Get(), nullptr);
    EXPECT_EQ(chosen.AudioData.Get(), click->GetSample());
    EXPECT_FLOAT_EQ(chosen.PitchScale, 1.5f);
    EXPECT_FLOAT_EQ(chosen.Volume, 0.25f);
    EXPECT_EQ(chosen.Priority, 3);
    EXPECT_NE(Written(*click).find("resource=\"sounds/click.ogg\""), std::string::npos) << Written(*click);

    for (const char* path : {"sounds/absent.ogg", "sounds/noise.ogg"})
    {
        std::string log;
        CSmartPointer<CResourceObject_AudioSamplePlayer> player = Player(
            std::string("<object class='CAudioSamplerPlaybackNode_Sample' name='s' resource='") + path + "'/>", &log);
        ASSERT_NE(player->GetRootNode(), nullptr) << path;
        EXPECT_NE(log.find(std::string("WARNING: sample node 's': no sound in '") + path + "'"), std::string::npos)
            << log;
        // The caller's sample is replaced by none, so it plays nothing.
        CAudioSamplePlaybackData data;
        // Starts from a real sound, so a null afterwards can only come from the node. Evaluate
        // makes its own data and could not carry this in, hence the direct call to Process.
        data.AudioData = click->GetSample();
        player->GetRootNode()->Process(data, 0, 128, CProperties());
        EXPECT_EQ(data.AudioData.Get(), nullptr) << path;
    }
}
