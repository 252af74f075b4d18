// The audio sequencer component: building its graph from the game description's template, rendering a block per
// request, the refill's conversion to 16-bit stereo, and what it writes.

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioFilterChain.h"
#include "framework/audio/AudioSequenceFilter_MidiInput.h"
#include "framework/audio/GameComponent_AudioSequencer.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

// Fills every frame with the number of blocks it has rendered so far, modulo 8, divided by 8: left positive, right
// negative.
class CSequencerTestLevel : public CAudioSequencerFilter
{
public:
    // The class record made by this macro and the two after the class lets a graph file name this
    // filter in its class attribute.
    DECLARE_OBJECT_CLASS()
    explicit CSequencerTestLevel(const CIndexedString& name) : CAudioSequencerFilter(name) {}
    void Process(CMidiDataBuffer& midi, CAudioDataBuffer& audio, const CSequencerPlaybackSettings& settings) override
    {
        // Counted before the level is written, so the first block has the level 1/8 and not
        // silence. Every eighth block is silent, and the highest level is 7/8, which converts
        // without being clipped.
        ++Blocks;
        // The events are those left by the filters before this one in the chain.
        Notes = midi.GetNumEvents();
        Rate = settings.sampleRate;
        for (unsigned int i = 0; i < audio.GetNumFrames(); ++i)
        {
            // Adding instead of assigning shows whether the buffer was cleared: without that, the
            // second block would hold 1/8 + 2/8 = 3/8 instead of 2/8.
            audio.GetSampleData(0)[i] += (Blocks % 8) / 8.0f;
            audio.GetSampleData(1)[i] -= (Blocks % 8) / 8.0f;
        }
    }
    int Blocks = 0;
    unsigned int Notes = 0;
    unsigned int Rate = 0;
};
DECLARE_OBJECT_CLASS_RECORD(CSequencerTestLevel)
IMPLEMENT_OBJECT_CLASS(CSequencerTestLevel, &Class_CAudioSequencerFilter)

namespace
{
class AudioSequencer : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([] { NewTestFramework(); });
        // The order of the filters matters: the keyboard at index 0 puts its notes into the block
        // before the level filter at index 1 counts them.
        Folder.WriteFile("graphs/level.obx", "<object class='CAudioFilterChain' name='root'>"
                                             "<Filter index='0' class='CAudioSequenceFilter_MidiInput' name='keyboard'/>"
                                             "<Filter index='1' class='CSequencerTestLevel' name='level'/>"
                                             "</object>");
        // A well-formed object that is not a filter, for the case where the template exists but
        // gives no graph.
        Folder.WriteFile("graphs/notafilter.obx", "<object class='CUIWidget' name='w'/>");
        Buffer = CClientAudioSystem::CreateAudioBuffer();
    }
    void TearDown() override
    {
        CClientAudioSystem::DeleteAudioBuffer(*Buffer);
        CaptureStdoutOf([] {
            CResourceObject::ResourceManager.DeleteResources();
            CGameFramework::Game = nullptr;
        });
    }

    // A sequencer read from a component element with the given children, after the description was read.
    std::unique_ptr<CGameComponent_AudioSequencer> Sequencer(const std::string& children)
    {
        std::unique_ptr<CGameComponent_AudioSequencer> sequencer(
            new CGameComponent_AudioSequencer(CIndexedString(CString("seq"), CIndexedString::NoNumber)));
        std::unique_ptr<CXmlElement> element =
            Parse("<GameComponent class='CGameComponent_AudioSequencer'>" + children + "</GameComponent>");
        CaptureStdoutOf([&] {
            // Reading comes first because it sets the template from which PostGmlSerialize then
            // builds the graph.
            sequencer->ReadFromXML(*element);
            sequencer->PostGmlSerialize();
        });
        return sequencer;
    }

    // Null when the graph has no such filter. The filter is looked up on every call and not kept,
    // because building a new graph destroys the old one's filters.
    static CSequencerTestLevel* Level(const CGameComponent_AudioSequencer& sequencer)
    {
        return dynamic_cast<CSequencerTestLevel*>(sequencer.GetChildByName(CString("level")));
    }

    short Refill(CGameComponent_AudioSequencer& sequencer)
    {
        // The sequencer goes in as the callback's context, as a refill needs it. The result is the
        // left sample of the block's first frame, or 0 if the buffer has no data.
        EXPECT_TRUE(CGameComponent_AudioSequencer::StreamingAudioCallback(*Buffer, &sequencer));
        return Buffer->Data ? Buffer->Data[0] : 0;
    }

    CTempWorkingFolder Folder;
    CAudioBufferHandle* Buffer = nullptr;
};
} // namespace

TEST_F(AudioSequencer, WithoutAGraphItNeverRendersNorStartsItsSource)
{
    // Three ways to have no graph: no element, a file that does not exist, and an element without
    // a resource.
    for (const char* children : {"", "<DefaultGraph resource='graphs/missing.obx'/>", "<DefaultGraph/>"})
    {
        std::unique_ptr<CGameComponent_AudioSequencer> sequencer = Sequencer(children);
        EXPECT_EQ(sequencer->GetRootFilter(), nullptr) << children;
        EXPECT_FALSE(sequencer->IsSourceStarted()) << children;
        sequencer->Update(0.1f);
        EXPECT_EQ(sequencer->GetBlocksRendered(), 0u);
        // The request is only used up by rendering, so with no graph it stays open after the
        // update.
        EXPECT_TRUE(sequencer->IsRenderRequested());
    }
    // A template of something else: no graph, but the source plays converted silence.
    std::unique_ptr<CGameComponent_AudioSequencer> other =
        Sequencer("<DefaultGraph resource='graphs/notafilter.obx'/>");
    EXPECT_EQ(other->GetRootFilter(), nullptr);
    EXPECT_TRUE(other->IsSourceStarted());
    other->Update(0.1f);
    EXPECT_EQ(other->GetBlocksRendered(), 0u);
    EXPECT_EQ(Refill(*other), 0);
    // 4096 frames of two channels with two bytes each are 16384 bytes. The size shows that a block
    // was handed over, which the 0 from Refill alone would not.
    EXPECT_EQ(Buffer->Size, 16384u);
    EXPECT_EQ(Buffer->Channels, 2u);
    EXPECT_EQ(Buffer->SampleRate, 44100u);
}

TEST_F(AudioSequencer, RendersOncePerRefillStartingAtTheFirstUpdate)
{
    std::unique_ptr<CGameComponent_AudioSequencer> sequencer =
        Sequencer("<DefaultGraph resource='graphs/level.obx'/>");
    ASSERT_NE(Level(*sequencer), nullptr);
    EXPECT_TRUE(sequencer->IsSourceStarted());

    // A block is already wanted before any refill, so the first update renders. After that it
    // takes a refill to ask for the next one.
    sequencer->Update(0.01f);
    EXPECT_EQ(Level(*sequencer)->Blocks, 1);
    EXPECT_EQ(Level(*sequencer)->Rate, 44100u);
    sequencer->Update(0.01f);
    EXPECT_EQ(Level(*sequencer)->Blocks, 1) << "two updates without a refill render once";

    // Two refills without an update hand over the same block: 1/8 as -4096.
    EXPECT_EQ(Refill(*sequencer), -4096);
    EXPECT_EQ(Refill(*sequencer), -4096);
    sequencer->Update(0.01f);
    EXPECT_EQ(Level(*sequencer)->Blocks, 2);
    // The second block's level is 2/8, and 0.25 * -32768 = -8192. On a buffer not cleared it would
    // be 3/8 and give -12288.
    EXPECT_EQ(Refill(*sequencer), -8192) << "the block is cleared before each render";
    // Index 1 is the right sample of frame 0: the filter made it negative and the conversion turns
    // the sign again.
    EXPECT_EQ(sequencer->GetOutputBlock()[1], 8192);
}

TEST_F(AudioSequencer, NotesSentBetweenBlocksReachTheNextBlock)
{
    std::unique_ptr<CGameComponent_AudioSequencer> sequencer =
        Sequencer("<DefaultGraph resource='graphs/level.obx'/>");
    auto* keyboard = dynamic_cast<CAudioSequenceFilter_MidiInput*>(sequencer->GetChildByName(CString("keyboard")));
    ASSERT_NE(keyboard, nullptr);
    CMidiMessage note;
    note.NoteOn(1, 69, 127);
    keyboard->AddEvent(note);
    keyboard->AddEvent(note);
    sequencer->Update(0.01f);
    EXPECT_EQ(Level(*sequencer)->Notes, 2u);
    // Without this refill the next update would not render and the filter would still show the 2
    // notes of the first block. With it the count drops to 0, as each note is handed to one block
    // only.
    Refill(*sequencer);
    sequencer->Update(0.01f);
    EXPECT_EQ(Level(*sequencer)->Notes, 0u);
}

TEST_F(AudioSequencer, ConversionScalesByMinus32768AndHoldsTheSixteenBitRange)
{
    // With no graph nothing renders into the buffer, so the levels written below are what gets
    // converted.
    std::unique_ptr<CGameComponent_AudioSequencer> sequencer = Sequencer("");
    float* left = const_cast<float*>(sequencer->GetRenderBuffer().GetSampleData(0));
    float* right = const_cast<float*>(sequencer->GetRenderBuffer().GetSampleData(1));
    // The scale is -32768, so 1 fits exactly as -32768 while -1 would be 32768 and is held at
    // 32767. Small levels lose their fraction: -1e-4 gives 3.28 and becomes 3.
    const struct
    {
        float In;
        short Out;
    } cases[] = {{0.5f, -16384}, {-0.5f, 16384}, {1.0f, -32768}, {0.0f, 0},   {-1.0f, 32767},
                 {2.0f, -32768}, {-3.0f, 32767}, {0.25f, -8192}, {1e-5f, 0}, {-1e-4f, 3}};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        left[i] = cases[i].In;
    // The left level of this frame is 0, so swapped channels would show in the two checks of
    // samples 6 and 7.
    right[3] = 0.5f;
    sequencer->FillOutputBuffer();
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(sequencer->GetOutputBlock()[2 * i], cases[i].Out) << cases[i].In;
    EXPECT_EQ(sequencer->GetOutputBlock()[6], 0) << "left of frame 3 is output sample 6";
    EXPECT_EQ(sequencer->GetOutputBlock()[7], -16384) << "right of frame 3 is output sample 7";
    // NaN compares false with any limit, and converting it to an integer is undefined in C++, so
    // it needs its own result, silence.
    left[0] = std::nanf("");
    sequencer->FillOutputBuffer();
    EXPECT_EQ(sequencer->GetOutputBlock()[0], 0);
}

TEST_F(AudioSequencer, ANullContextRefillTouchesNothing)
{
    // An arbitrary mark: if the callback filled the buffer, the size would change.
    Buffer->Size = 7;
    EXPECT_TRUE(CGameComponent_AudioSequencer::StreamingAudioCallback(*Buffer, nullptr));
    EXPECT_EQ(Buffer->Size, 7u);
}

TEST_F(AudioSequencer, EachDescriptionReadBuildsANewGraphAndFiltersFoundInTheOldOneGo)
{
    std::unique_ptr<CGameComponent_AudioSequencer> sequencer =
        Sequencer("<DefaultGraph resource='graphs/level.obx'/>");
    // The weak pointer turns false once its filter is destroyed, which shows that the old graph is
    // gone and not just out of reach. Code that keeps a filter has to look it up again after the
    // graph is rebuilt.
    CWeakPointer<CAudioSequencerFilter> oldKeyboard(sequencer->GetChildByName(CString("keyboard")));
    ASSERT_TRUE(oldKeyboard);
    CaptureStdoutOf([&] { sequencer->PostGmlSerialize(); });
    EXPECT_FALSE(oldKeyboard);
    EXPECT_NE(sequencer->GetChildByName(CString("keyboard")), nullptr);
}

TEST_F(AudioSequencer, WritesItsTemplateOrTheNonExistentFile)
{
    // Without a template the element is still written, naming the path of the non-existent file.
    const struct
    {
        const char* Children;
        std::string Resource;
    } cases[] = {{"", CString(CFile::NonExistant.GetRelativePathName(false)).c_str()},
                 {"<DefaultGraph resource='graphs/level.obx'/>", "graphs/level.obx"}};
    for (const auto& c : cases)
    {
        std::unique_ptr<CGameComponent_AudioSequencer> sequencer = Sequencer(c.Children);
        CXmlElement written{CString("GameComponent")};
        sequencer->WriteToXML(written, true);
        const CXmlElement* graph = written.getChildByName("DefaultGraph");
        ASSERT_NE(graph, nullptr);
        // A search and not a comparison, so an attribute with more text around the expected path
        // passes too.
        EXPECT_NE(std::string(graph->getStringAttribute("resource", CString::EmptyString).c_str()).find(c.Resource),
                  std::string::npos)
            << graph->getStringAttribute("resource", CString::EmptyString).c_str();
    }
}

TEST_F(AudioSequencer, ControlsLookUpAMidiInputOfTheFirstSequencerOnly)
{
    // A pointer that is not null but is only compared, not followed. It shows that a failed lookup
    // leaves the caller's variable alone.
    CAudioSequenceFilter_MidiInput* found = reinterpret_cast<CAudioSequenceFilter_MidiInput*>(this);
    EXPECT_FALSE(CGameComponent_AudioSequencer::LookUpMidiInput(CString("keyboard"), found)) << "no sequencer";
    EXPECT_EQ(found, reinterpret_cast<CAudioSequenceFilter_MidiInput*>(this));

    // The unique pointer gives the sequencer up, so that it is not deleted here while the
    // framework holds it.
    auto* rootless = Sequencer("").release();
    CGameFramework::Game->AddGameComponent(*rootless, CGameComponent::eScopeGame);
    // True means that there was a sequencer to ask, not that the input was found: the pointer is
    // set to null here, so callers have to check both.
    EXPECT_TRUE(CGameComponent_AudioSequencer::LookUpMidiInput(CString("keyboard"), found));
    EXPECT_EQ(found, nullptr) << "a sequencer without a graph has nothing to find";
    EXPECT_FALSE(CGameComponent_AudioSequencer::LookUpMidiInput(CString(), found)) << "no name";
}

// The music room is a screen over a paused game: the audio system's frame still lets the platform's streaming
// service take blocks, and the sequencer still renders the next one.
TEST_F(AudioSequencer, ThePlatformKeepsTakingBlocksWhileTheGameIsPaused)
{
    auto* sequencer = Sequencer("<DefaultGraph resource='graphs/level.obx'/>").release();
    CGameFramework::Game->AddGameComponent(*sequencer, CGameComponent::eScopeGame);
    // The fixture itself stands for the one who asks for the pause, and the same pointer releases
    // it below.
    CGameFramework::Game->RequestPause(this);
    for (int frame = 0; frame < 4; ++frame)
        CaptureStdoutOf([] { CGameFramework::Game->Update(0.03f); });
    CGameFramework::Game->ReleasePause(this);
    // The first block at the first frame, and one more for each the service took: it takes one while it holds
    // less than two.
    EXPECT_GE(sequencer->GetBlocksRendered(), 2u);
    EXPECT_GE(Level(*sequencer)->Blocks, 2);
}

namespace
{
// Adds nothing but a suite name of its own, by which the threaded test can be run or left out.
class ThreadAudioSequencer : public AudioSequencer
{
};
} // namespace

TEST_F(ThreadAudioSequencer, ARefillOnTheAudioThreadHandsOverWholeBlocksOnly)
{
    std::unique_ptr<CGameComponent_AudioSequencer> sequencer =
        Sequencer("<DefaultGraph resource='graphs/level.obx'/>");
    // Atomic because the audio thread counts while this thread runs. The expectation is left to
    // this thread, after the join.
    std::atomic<int> torn{0};
    std::thread audio([&] {
        // The thread fills a buffer of its own, so the sequencer is the only thing the two threads
        // share.
        CAudioBufferHandle* buffer = CClientAudioSystem::CreateAudioBuffer();
        for (int refill = 0; refill < 300; ++refill)
        {
            CGameComponent_AudioSequencer::StreamingAudioCallback(*buffer, sequencer.get());
            // Every frame of a block holds the same level: a block converted while rendered would not.
            for (unsigned int frame = 1; frame < CGameComponent_AudioSequencer::BlockFrames; ++frame)
                if (buffer->Data[2 * frame] != buffer->Data[0] || buffer->Data[2 * frame + 1] != -buffer->Data[0])
                {
                    // One mismatch marks the whole block as torn, so it counts once. A refill
                    // before the first render brings all zeros, which passes, as 0 equals -0.
                    ++torn;
                    break;
                }
        }
        CClientAudioSystem::DeleteAudioBuffer(*buffer);
    });
    // An update renders only if a refill has asked for a block, so the 300 updates may render
    // fewer blocks than that.
    for (int update = 0; update < 300; ++update)
        sequencer->Update(0.01f);
    // The thread uses the sequencer and the counter, so it has to end before the counter is read
    // and before both are destroyed at the end of the test.
    audio.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(sequencer->GetBlocksRendered(), 0u);
}
