// Sequencer filter graphs: reading and writing the "Filter" slots of a meta filter, the chain's order, finding a
// filter by name, and the MIDI input filter handing notes to the next block.

#include "framework/audio/AudioFilterChain.h"
#include "framework/audio/AudioSequenceFilter_MidiInput.h"
#include "framework/audio/AudioSequencerFilter_TestTriggerSound.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "io/FileReaders/ReaderTesting.h"
#include "support/StdoutCapture.h"
#include "support/IndexedName.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Notes down which filters ran, and what each saw of the block's events.
class CRecordingFilter : public CAudioSequencerFilter
{
public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive every call of
    // Process().
    CRecordingFilter(const char* name, std::vector<std::string>& log) : CAudioSequencerFilter(Named(name)), Log(log) {}
    void Process(CMidiDataBuffer& midi, CAudioDataBuffer&, const CSequencerPlaybackSettings&) override
    {
        // Writes the name and the number of events present at that moment, so "after:1" means the
        // filter ran when one event was already in the buffer.
        Log.push_back(GetName().GetString().c_str() + std::string(":") + std::to_string(midi.GetNumEvents()));
    }
    std::vector<std::string>& Log;
};

// Gives each test a fresh block to process and a way to build a chain from XML. The buffers are
// not cleared between Process() calls within a test, so a test that runs two blocks does that
// itself.
class FilterGraph : public testing::Test
{
protected:
    FilterGraph() { CaptureStdoutOf([] { DefaultReaders(); }); }
    void TearDown() override
    {
        // The resource manager is shared by all tests, so it is emptied after each one to keep
        // resources from carrying over.
        CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
    }

    // A chain read from the given children; what the read logged goes to log.
    std::unique_ptr<CAudioFilterChain> Chain(const std::string& children, std::string* log = nullptr)
    {
        // Wraps the children in a root element named 'root', the name that the warning text and
        // the name search below rely on.
        std::unique_ptr<CXmlElement> element =
            Parse("<object class='CAudioFilterChain' name='root'>" + children + "</object>");
        // ASSERT cannot be used in a function that returns a value, so a parse failure is only
        // noted here. The read is then skipped and the caller gets an empty chain, not null.
        EXPECT_NE(element, nullptr) << children;
        std::unique_ptr<CAudioFilterChain> chain(new CAudioFilterChain(Named("root")));
        const std::string out = CaptureStdoutOf([&] {
            if (element)
                chain->ReadFromXML(*element);
        });
        if (log)
            *log = out;
        return chain;
    }

    CMidiDataBuffer Midi;
    CAudioDataBuffer Audio{64, 2};
    CSequencerPlaybackSettings Settings{44100};
};
} // namespace

TEST_F(FilterGraph, ChainReadsItsSlotsAndRunsThemInIndexOrder)
{
    // The slots are listed out of order, and index 1 is given only on an element with another tag,
    // to show that both index and tag decide where a filter goes.
    std::unique_ptr<CAudioFilterChain> chain =
        Chain("<Filter index='2' class='CAudioSequencerFilter_TestTriggerSound' name='piano'/>"
              "<Filter index='0' class='CAudioSequenceFilter_MidiInput' name='keyboard'/>"
              "<Other index='1' class='CAudioSequenceFilter_MidiInput'/>");
    // The count is the highest filled index plus one, 2 + 1 = 3, so it includes the empty slot 1.
    ASSERT_EQ(chain->GetNumChildren(), 3u);
    EXPECT_NE(dynamic_cast<CAudioSequenceFilter_MidiInput*>(chain->GetChild(0)), nullptr);
    // The "Other" element names a usable filter class but is not a "Filter" element, so its slot
    // stays empty. Callers of GetChild() must expect null.
    EXPECT_EQ(chain->GetChild(1), nullptr);
    EXPECT_NE(dynamic_cast<CAudioSequencerFilter_TestTriggerSound*>(chain->GetChild(2)), nullptr);
    EXPECT_EQ(chain->GetChild(2)->GetName().GetString(), CString("piano"));

    // Slot 0 feeds a note; slot 2 sees it, slot 1 stays empty.
    std::vector<std::string> log;
    CAudioFilterChain order(Named("order"));
    auto* input = new CAudioSequenceFilter_MidiInput(Named("in"));
    CMidiMessage note;
    note.NoteOn(1, 60, 100);
    input->AddEvent(note);
    // Slot 2 is filled before slot 0 on purpose. If the chain ran its filters in the order they
    // were added, the log would read "after:0".
    order.AddChild(2, new CRecordingFilter("after", log));
    order.AddChild(0, input);
    order.Process(Midi, Audio, Settings);
    EXPECT_EQ(log, (std::vector<std::string>{"after:1"}));
}

TEST_F(FilterGraph, ASecondFilterInOneSlotReplacesAndDestroysTheFirst)
{
    CAudioFilterChain chain(Named("root"));
    auto* first = new CAudioSequenceFilter_MidiInput(Named("first"));
    // Watches the filter without keeping it alive, so it turns false only if the chain really
    // destroys what it replaces.
    CWeakPointer<CAudioSequencerFilter> watch(first);
    chain.AddChild(0, first);
    // The chain owns its children: filling a taken slot deletes the filter there, and pointers to
    // it must not be used afterwards.
    chain.AddChild(0, new CAudioSequenceFilter_MidiInput(Named("second")));
    EXPECT_FALSE(watch);
    EXPECT_EQ(chain.GetChild(0)->GetName().GetString(), CString("second"));

    // Reading follows the same rule, so the later element wins. The count is 2 because index 1
    // brings an empty slot 0 with it.
    std::unique_ptr<CAudioFilterChain> read = Chain("<Filter index='1' class='CAudioSequenceFilter_MidiInput' name='a'/>"
                                                    "<Filter index='1' class='CAudioFilterChain' name='b'/>");
    ASSERT_EQ(read->GetNumChildren(), 2u);
    EXPECT_EQ(read->GetChild(1)->GetName().GetString(), CString("b"));
}

TEST_F(FilterGraph, FiltersThatAreNoFiltersOrLieOutsideTheSlotRangeAddNothing)
{
    std::string log;
    // The first three elements have a valid index but a class that yields no usable filter. The
    // last three have a usable class but an index outside 0 to 255.
    std::unique_ptr<CAudioFilterChain> chain =
        Chain("<Filter index='0' class='NoSuchFilter'/>"
              "<Filter index='0' class='CAudioFilterMeta'/>"
              "<Filter index='0' class='CAudioSamplerPlaybackNode_Sample'/>"
              "<Filter index='-1' class='CAudioSequenceFilter_MidiInput'/>"
              "<Filter index='256' class='CAudioSequenceFilter_MidiInput'/>"
              "<Filter index='2000000000' class='CAudioSequenceFilter_MidiInput'/>",
              &log);
    // Zero also shows that a rejected element does not leave an empty slot behind, as growing the
    // list for index 0 would already give 1.
    EXPECT_EQ(chain->GetNumChildren(), 0u);
    EXPECT_NE(log.find("WARNING: CAudioFilterChain 'root': Filter index -1 is outside 0 to 255, skipped"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Filter index 256 is outside"), std::string::npos) << log;
    EXPECT_NE(log.find("Filter index 2000000000 is outside"), std::string::npos) << log;

    // The last index allowed: 255 gives 256 slots, one less than index 256 would need. The upper
    // limit keeps a huge index from growing the list without bound.
    std::unique_ptr<CAudioFilterChain> last = Chain("<Filter index='255' class='CAudioSequenceFilter_MidiInput'/>");
    EXPECT_EQ(last->GetNumChildren(), 256u);
    EXPECT_NE(last->GetChild(255), nullptr);
}

TEST_F(FilterGraph, WritingGivesEachFilledSlotAFilterElementThatReadsBackTheSame)
{
    // Leaves slots 1 and 2 empty and nests a chain in slot 3, so that both gaps and depth have to
    // survive the round trip.
    std::unique_ptr<CAudioFilterChain> chain =
        Chain("<Filter index='0' class='CAudioSequenceFilter_MidiInput' name='keyboard'/>"
              "<Filter index='3' class='CAudioFilterChain' name='inner'>"
              "  <Filter index='1' class='CAudioSequencerFilter_TestMidiGen' name='gen'/>"
              "</Filter>");
    CXmlElement written{CString("object")};
    chain->WriteToXML(written, true);
    std::vector<std::pair<int, std::string>> slots;
    // Collects only the "Filter" elements, since the chain may write others too. The fallback of
    // -1 would expose an element written without its index.
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        if (child->hasTagName("Filter"))
            slots.emplace_back(child->getIntAttribute("index", -1),
                               child->getStringAttribute("class", CString::EmptyString).c_str());
    // Empty slots write nothing, so the index attribute alone tells the reader that the second
    // element belongs in slot 3.
    EXPECT_EQ(slots, (std::vector<std::pair<int, std::string>>{{0, "CAudioSequenceFilter_MidiInput"},
                                                                {3, "CAudioFilterChain"}}));

    CAudioFilterChain again(Named("again"));
    CaptureStdoutOf([&] { again.ReadFromXML(written); });
    // Four slots again, 3 + 1, although only two elements were written.
    ASSERT_EQ(again.GetNumChildren(), 4u);
    auto* inner = dynamic_cast<CAudioFilterChain*>(again.GetChild(3));
    ASSERT_NE(inner, nullptr);
    // The nested chain was written and read along with its parent, its own gap at slot 0 included.
    ASSERT_EQ(inner->GetNumChildren(), 2u);
    EXPECT_EQ(inner->GetChild(1)->GetName().GetString(), CString("gen"));
    EXPECT_EQ(again.GetChildByName(CString("keyboard")), again.GetChild(0));
}

TEST_F(FilterGraph, GetChildByNameComparesAChildBeforeItsDescendantsAndThoseBeforeLaterSlots)
{
    // Two names occur twice, once inside 'outer' and once in a later slot of the root, so the
    // result shows which way the search goes.
    std::unique_ptr<CAudioFilterChain> chain =
        Chain("<Filter index='0' class='CAudioFilterChain' name='outer'>"
              "  <Filter index='0' class='CAudioSequenceFilter_MidiInput' name='keyboard'/>"
              "  <Filter index='1' class='CAudioFilterChain' name='twice'/>"
              "</Filter>"
              "<Filter index='1' class='CAudioSequenceFilter_MidiInput' name='keyboard'/>"
              "<Filter index='2' class='CAudioSequenceFilter_MidiInput' name='twice'/>"
              "<Filter index='3' class='CAudioSequenceFilter_MidiInput' name='root'/>");
    auto* outer = dynamic_cast<CAudioFilterChain*>(chain->GetChild(0));
    ASSERT_NE(outer, nullptr);
    // The search goes down into slot 0 before it looks at slot 1. Looking through all direct
    // children first would return chain->GetChild(1) here.
    EXPECT_EQ(chain->GetChildByName(CString("keyboard")), outer->GetChild(0));
    EXPECT_EQ(chain->GetChildByName(CString("twice")), outer->GetChild(1));
    EXPECT_EQ(chain->GetChildByName(CString("outer")), outer);
    // The root's own name is never matched, but a child of that name is.
    EXPECT_EQ(chain->GetChildByName(CString("root")), chain->GetChild(3));
    // The whole name has to match; a leading part of it is not enough.
    EXPECT_EQ(chain->GetChildByName(CString("keyboar")), nullptr);
    // A filter does not find itself either, so a caller that may mean the filter itself must
    // compare its name separately.
    EXPECT_EQ(CAudioSequenceFilter_MidiInput(Named("x")).GetChildByName(CString("x")), nullptr);
}

TEST_F(FilterGraph, MidiInputHandsItsNotesToTheNextBlockOnly)
{
    CAudioSequenceFilter_MidiInput input(Named("keyboard"));
    // The notes are not in order of pitch, so finding 64 as the first event shows that they were
    // not sorted by it.
    for (int note : {64, 60, 67})
    {
        CMidiMessage message;
        message.NoteOn(1, note, 127);
        input.AddEvent(message);
    }
    input.Process(Midi, Audio, Settings);
    ASSERT_EQ(Midi.GetNumEvents(), 3u);
    EXPECT_EQ(Midi.GetEvent(0).GetNoteNumber(), 64);
    // The note carries time 0.0, the start of the block.
    EXPECT_EQ(Midi.GetEvent(0).GetTimeStamp(), 0.0);
    // Process() moves the waiting notes out, so each is played once and not again with every
    // block.
    EXPECT_EQ(input.GetNumPendingEvents(), 0u);

    // Without this the three notes of the first block would still be counted, and the check below
    // could not tell whether the second call added any.
    Midi.Clear();
    input.Process(Midi, Audio, Settings);
    EXPECT_EQ(Midi.GetNumEvents(), 0u);
}

TEST(AudioSequencerFilter, OutputsGrowWithEmptySlotsAndForgetAFilterThatDies)
{
    CAudioSequencerFilter filter(Named("f"));
    auto* other = new CAudioSequencerFilter(Named("g"));
    // Using index 2 on an empty list grows it to three entries, with 0 and 1 left null.
    filter.AddOutput(2, other);
    EXPECT_EQ(filter.GetNumOutputs(), 3u);
    EXPECT_EQ(filter.GetOutput(0), nullptr);
    EXPECT_EQ(filter.GetOutput(2), other);
    // Index 3 lies just past the end and gives null, the same answer as an empty slot.
    EXPECT_EQ(filter.GetOutput(3), nullptr);
    // Outputs are not owned, so the test deletes this one itself. The entry then reads as null and
    // does not keep pointing at the deleted filter.
    delete other;
    EXPECT_EQ(filter.GetOutput(2), nullptr);
}
