// The on-screen MIDI controls: the piano keyboard's keys and their notes, the send-MIDI component, looking up the
// sequencer's MIDI input, what a keyboard writes, and a key press heard in the next rendered block.

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "framework/UI/UIPianoKey.h"
#include "framework/UI/UIPianoKeyboard.h"
#include "framework/UI/UIWidgetComponent_SendMidiMessage.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioSequenceFilter_MidiInput.h"
#include "framework/audio/AudioSequencerFilter_TestTriggerSound.h"
#include "framework/audio/GameComponent_AudioSequencer.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"
#include "support/XmlText.h"
#include "support/UIPointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Climbs two levels from the test data directory, so that real resource files can be read and
// copied into the temporary folder.
std::string Checkout(const std::string& relative)
{
    return TEST_DATA_DIR + "/../../" + relative;
}

// The tests share one pattern: add a sequencer with the small graph, read a control from XML so
// that it finds its MIDI input, act on it, then drain the input and look at the messages.
class PianoControls : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([] { NewTestFramework(); });
        // The graph has one real MIDI input, named keyboard. The chains called root and effects
        // can be found by name as well but are of the wrong type, which the failing lookups need.
        Folder.WriteFile("graphs/piano.obx", "<object class='CAudioFilterChain' name='root'>"
                                             "<Filter index='0' class='CAudioSequenceFilter_MidiInput' name='keyboard'/>"
                                             "<Filter index='1' class='CAudioFilterChain' name='effects'/>"
                                             "</object>");
    }
    void TearDown() override
    {
        CaptureStdoutOf([] {
            CResourceObject::ResourceManager.DeleteResources();
            CGameFramework::Game = nullptr;
        });
    }

    // A sequencer of the game, with the graph of that template.
    CGameComponent_AudioSequencer* AddSequencer(const std::string& graph)
    {
        // The test gets a borrowed pointer: the sequencer is handed to the game below and is not
        // deleted by the tests.
        auto* sequencer =
            new CGameComponent_AudioSequencer(CIndexedString(CString("sequencer"), CIndexedString::NoNumber));
        std::unique_ptr<CXmlElement> element =
            Parse("<GameComponent><DefaultGraph resource='" + graph + "'/></GameComponent>");
        CaptureStdoutOf([&] {
            // Reading stores which graph to use and PostGmlSerialize builds it. Joining the game
            // comes last, so a control that looks for the sequencer finds one with its filters in
            // place.
            sequencer->ReadFromXML(*element);
            sequencer->PostGmlSerialize();
            CGameFramework::Game->AddGameComponent(*sequencer, CGameComponent::eScopeGame);
        });
        return sequencer;
    }

    // Takes ownership of the new control and reads it from the text. The MIDI input is looked up
    // during this read, so a test that wants one must call AddSequencer first.
    template <class T>
    std::unique_ptr<T> Read(const std::string& text, T* made)
    {
        std::unique_ptr<T> control(made);
        std::unique_ptr<CXmlElement> element = Parse(text);
        CaptureStdoutOf([&] { control->ReadFromXML(*element); });
        return control;
    }

    // The attributes go straight into the tag; an empty string gives a keyboard with its default
    // key size and no input.
    std::unique_ptr<CUIPianoKeyboard> Keyboard(const std::string& attributes)
    {
        return Read("<object class='CUIPianoKeyboard' " + attributes + "/>",
                    new CUIPianoKeyboard(CIndexedString(CString("piano"), CIndexedString::NoNumber)));
    }

    // White keys are the direct children 0 to 51 and exist after OnShow. Child 52 is the container
    // of the black keys.
    static CUIPianoKey* WhiteKey(const CUIPianoKeyboard& keyboard, unsigned int i)
    {
        return dynamic_cast<CUIPianoKey*>(keyboard.GetChild(i));
    }
    // Returns null as long as OnShow has not built the container.
    static CUIPianoKey* BlackKey(const CUIPianoKeyboard& keyboard, unsigned int k)
    {
        return keyboard.blackKeyContainer ? dynamic_cast<CUIPianoKey*>(keyboard.blackKeyContainer->GetChild(k))
                                          : nullptr;
    }

    // Calls the key's handlers directly, without a hit test, so it works on a keyboard that has no
    // bounds yet. Press and release both fall into the same block.
    static void Tap(CUIButton& key)
    {
        key.OnMouseDown(At(1, 1));
        key.OnMouseUp(At(1, 1));
    }

    // What the filter hands to a block.
    static std::vector<CMidiMessage> Drain(CAudioSequenceFilter_MidiInput& input)
    {
        // Process moves the waiting messages into this buffer, so a second drain returns just what
        // was sent in between. The audio buffer is there because Process needs one; its samples
        // are not looked at.
        CMidiDataBuffer midi;
        CAudioDataBuffer audio(16, 2);
        input.Process(midi, audio, CSequencerPlaybackSettings(44100));
        std::vector<CMidiMessage> events;
        for (unsigned int i = 0; i < midi.GetNumEvents(); ++i)
            events.push_back(midi.GetEvent(i));
        return events;
    }

    CTempWorkingFolder Folder;
};
} // namespace

// There are 52 white and 36 black keys, 88 in all. The keyboard itself counts 53 children, since
// the black keys share one container.
TEST_F(PianoControls, ShowingBuildsFiftyTwoWhiteAndThirtySixBlackKeysOnce)
{
    std::unique_ptr<CUIPianoKeyboard> keyboard = Keyboard("");
    EXPECT_EQ(keyboard->GetNumChildren(), 0u);
    keyboard->OnShow();
    ASSERT_EQ(keyboard->GetNumChildren(), 53u);
    ASSERT_TRUE(keyboard->blackKeyContainer);
    EXPECT_EQ(keyboard->GetChild(52), keyboard->blackKeyContainer.Get()) << "the black keys lie on the white ones";
    ASSERT_EQ(keyboard->blackKeyContainer->GetNumChildren(), 36u);

    // The white notes follow the steps of a major scale and repeat 12 higher after seven keys. Key
    // 51 is 7 * 7 + 2, so its note is 7 * 12 + 4 = 88.
    const int whiteNotes[] = {0, 2, 4, 5, 7, 9, 11, 12, 14};
    for (unsigned int i = 0; i < 9; ++i)
        EXPECT_EQ(WhiteKey(*keyboard, i)->note, whiteNotes[i]) << i;
    EXPECT_EQ(WhiteKey(*keyboard, 51)->note, 88);
    // Black keys come five to an octave. Key 35 is 7 * 5 + 0, so its note is 7 * 12 + 1 = 85.
    const int blackNotes[] = {1, 3, 6, 8, 10, 13, 15};
    for (unsigned int k = 0; k < 7; ++k)
        EXPECT_EQ(BlackKey(*keyboard, k)->note, blackNotes[k]) << k;
    EXPECT_EQ(BlackKey(*keyboard, 35)->note, 85);

    const C2DBox& first = WhiteKey(*keyboard, 0)->GetBounds();
    EXPECT_FLOAT_EQ(first.Min.X, 0.0f);
    EXPECT_FLOAT_EQ(first.Size.X, 33.0f);
    EXPECT_FLOAT_EQ(first.Size.Y, 160.0f);
    // White keys lie edge to edge at 33 units, so key 51 starts at 51 * 33 = 1683.
    EXPECT_FLOAT_EQ(WhiteKey(*keyboard, 51)->GetBounds().Min.X, 1683.0f);
    const C2DBox& black = BlackKey(*keyboard, 0)->GetBounds();
    // The first black key is 22.4 wide and reaches down 112 of the 160 units. The next one starts
    // 33 further on, but the third starts 99 after the first, because no black key lies between
    // notes 4 and 5.
    EXPECT_NEAR(black.Min.X, 20.8f, 1e-4);
    EXPECT_NEAR(black.Min.X + black.Size.X, 43.2f, 1e-4);
    EXPECT_NEAR(black.Size.Y, 112.0f, 1e-4);
    EXPECT_NEAR(BlackKey(*keyboard, 1)->GetBounds().Min.X, 53.8f, 1e-4);
    EXPECT_NEAR(BlackKey(*keyboard, 2)->GetBounds().Min.X, 119.8f, 1e-4);

    // A touch on a black key finds it, not the white key under it; beside it the white key answers.
    keyboard->SetBounds(0.0f, 0.0f, 1716.0f, 160.0f);
    // The keyboard is 52 * 33 = 1716 units wide. At x = 30 both keys overlap: y = 50 is above the
    // black key's lower edge at 112, and y = 150 is below it, where the white key is bare. The
    // container has to be the last child for this, as later children are hit first.
    EXPECT_EQ(keyboard->GetWidgetAtPosition(C2DVector(30.0f, 50.0f), true), BlackKey(*keyboard, 0));
    EXPECT_EQ(keyboard->GetWidgetAtPosition(C2DVector(30.0f, 150.0f), true), WhiteKey(*keyboard, 0));

    // Shown again, it keeps the keys it has.
    CUIWidget* container = keyboard->blackKeyContainer.Get();
    // A second build would double the keys. The container's pointer is compared too, so replacing
    // it with an equal one would also be noticed.
    keyboard->OnShow();
    EXPECT_EQ(keyboard->GetNumChildren(), 53u);
    EXPECT_EQ(keyboard->blackKeyContainer.Get(), container);
}

TEST_F(PianoControls, AKeySendsItsNoteOnWhenDownAndItsNoteOffWhenUp)
{
    AddSequencer("graphs/piano.obx");
    std::unique_ptr<CUIPianoKeyboard> keyboard = Keyboard("input_node='keyboard'");
    // The input was found while the keyboard was read, before it has any keys.
    ASSERT_TRUE(keyboard->input);
    keyboard->OnShow();
    // One key per block: notes of equal stamps would be reordered by the block's buffer.
    Tap(*WhiteKey(*keyboard, 5));
    // White key 5 is note 9. The tap gives a note on (0x90) with full velocity and a note off
    // (0x80) with velocity 0, both at the start of the block.
    std::vector<CMidiMessage> events = Drain(*keyboard->input);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].GetStatus(), 0x90);
    EXPECT_EQ(events[0].GetNoteNumber(), 9);
    EXPECT_EQ(events[0].GetVelocity(), 127);
    EXPECT_EQ(events[0].GetTimeStamp(), 0.0);
    EXPECT_EQ(events[1].GetStatus(), 0x80);
    EXPECT_EQ(events[1].GetNoteNumber(), 9);
    EXPECT_EQ(events[1].GetVelocity(), 0);

    // Black key 2 is note 6. It is pressed and not released, so a single message is expected,
    // which also shows that the drain above emptied the input.
    BlackKey(*keyboard, 2)->OnMouseDown(At(1, 1));
    events = Drain(*keyboard->input);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].IsNoteOn());
    EXPECT_EQ(events[0].GetNoteNumber(), 6);
}

TEST_F(PianoControls, ANameThatIsNoMidiInputOrNoSequencerSendsNothing)
{
    // No sequencer yet: nothing to find, nothing sent.
    std::unique_ptr<CUIPianoKeyboard> early = Keyboard("input_node='keyboard'");
    // The lookup is not repeated later: this keyboard stays without an input even after the
    // sequencer is added below.
    EXPECT_FALSE(early->input);

    CGameComponent_AudioSequencer* sequencer = AddSequencer("graphs/piano.obx");
    // Two names that belong to filters of another type, and one that belongs to nothing.
    for (const char* name : {"effects", "root", "nothing"})
    {
        std::unique_ptr<CUIPianoKeyboard> keyboard = Keyboard(std::string("input_node='") + name + "'");
        EXPECT_FALSE(keyboard->input) << name;
        // A keyboard without an input still builds its keys, and tapping one must cope with the
        // missing target.
        keyboard->OnShow();
        Tap(*WhiteKey(*keyboard, 0));
    }
    auto* input = dynamic_cast<CAudioSequenceFilter_MidiInput*>(sequencer->GetChildByName(CString("keyboard")));
    ASSERT_NE(input, nullptr);
    // Looked at directly in the one real input, so a message that reached it by mistake from the
    // taps above would be seen.
    EXPECT_EQ(input->GetNumPendingEvents(), 0u);

    // A new graph leaves the controls found in the old one without a target until they are read again.
    std::unique_ptr<CUIPianoKeyboard> keyboard = Keyboard("input_node='keyboard'");
    ASSERT_TRUE(keyboard->input);
    // Building the graph again replaces its filters. The keyboard's reference notices this and
    // turns empty instead of pointing at a filter that is gone.
    CaptureStdoutOf([&] { sequencer->PostGmlSerialize(); });
    EXPECT_FALSE(keyboard->input);
}

TEST_F(PianoControls, AWrittenKeyboardHasItsFourMaterialsAndNoKeys)
{
    // No filter is called keys and there is no sequencer, so the lookup fails. The name must be
    // written back all the same, as it is kept as text.
    std::unique_ptr<CUIPianoKeyboard> keyboard =
        Keyboard("key_width='10' key_height='50' input_node='keys'");
    // The keys have to exist here, or their absence from the written XML would prove nothing.
    keyboard->OnShow();
    CXmlElement written{CString("object")};
    keyboard->WriteToXML(written, true);
    std::vector<std::string> children;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
    {
        ASSERT_FALSE(child->hasTagName("object")) << "no keys are written";
        // Text elements are passed over before the tag name is read, and children that are not key
        // materials are ignored. The list keeps the order of writing, which the comparison checks
        // as well.
        if (!child->isTextElement() && std::string(child->getTagName().c_str()).find("KeyMaterial") != std::string::npos)
            children.push_back(child->getTagName().c_str());
    }
    EXPECT_EQ(children, (std::vector<std::string>{"WhiteKeyMaterial", "BlackKeyMaterial", "PressedWhiteKeyMaterial",
                                                  "PressedBlackKeyMaterial"}));
    // The fallback of 0 differs from the values given, so a missing attribute fails.
    EXPECT_FLOAT_EQ(written.getFloatAttribute("key_width", 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(written.getFloatAttribute("key_height", 0.0f), 50.0f);
    EXPECT_EQ(std::string(written.getStringAttribute("input_node", CString::EmptyString).c_str()), "keys");
}

// The component sends a note on for each action and no note off, so two actions leave two equal
// messages and their order in the block does not matter.
TEST_F(PianoControls, SendMidiSendsOneNoteOnPerActionAndNoteZeroWithoutANote)
{
    AddSequencer("graphs/piano.obx");
    const struct
    {
        const char* Attributes;
        // The note expected both in the messages and in the written XML; without the attribute it
        // is 0.
        int Note;
    } cases[] = {{"input_node='keyboard'", 0}, {"input_node='keyboard' note='69'", 69}};
    for (const auto& c : cases)
    {
        std::unique_ptr<CUIWidgetComponent_SendMidiMessage> send =
            Read(std::string("<component class='CUIWidgetComponent_SendMidiMessage' event='OnPress' ") + c.Attributes +
                     "/>",
                 new CUIWidgetComponent_SendMidiMessage());
        ASSERT_TRUE(send->input);
        send->DoAction();
        send->DoAction();
        const std::vector<CMidiMessage> events = Drain(*send->input);
        ASSERT_EQ(events.size(), 2u);
        for (const CMidiMessage& event : events)
        {
            EXPECT_EQ(event.GetStatus(), 0x90);
            EXPECT_EQ(event.GetNoteNumber(), c.Note);
            EXPECT_EQ(event.GetVelocity(), 127);
        }
        CXmlElement written{CString("component")};
        send->WriteToXML(written, true);
        // The fallback is -1 because 0 is a real note here: a missing attribute must not look like
        // note zero.
        EXPECT_EQ(written.getIntAttribute("note", -1), c.Note);
    }
}

namespace
{
// The power of one frequency in the samples (Goertzel).
double Power(const float* samples, unsigned int count, double frequency, double rate)
{
    // For 880 Hz at 44100 frames a second the angle is about 0.1254 and the coefficient about
    // 1.9843.
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double previous = 0.0, beforePrevious = 0.0;
    for (unsigned int i = 0; i < count; ++i)
    {
        // A resonator tuned to the frequency: parts of the signal at that pitch build up in the
        // two state values, while others largely cancel out.
        const double current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // The squared magnitude, not divided by the number of samples, so results can be compared just
    // between runs over the same count. Silence gives 0.
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}
} // namespace

TEST_F(PianoControls, TheDemoPianoPlaysAPressedKeyInTheNextBlock)
{
    // The graph, the sound description and the recording are copied under their own relative
    // paths, as they are looked up from the working folder.
    for (const char* file : {"resources/examples/audio/sfx/piano.sfx", "resources/hollowpinestorm/sounds/piano.ogg",
                             "resources/hollowpinestorm/objects/pianograph.obx"})
        Folder.WriteFile(file, CTempWorkingFolder::ReadFile(Checkout(file)));
    CGameComponent_AudioSequencer* sequencer = AddSequencer("resources/hollowpinestorm/objects/pianograph.obx");
    std::unique_ptr<CUIPianoKeyboard> keyboard = Keyboard("input_node='keyboard'");
    ASSERT_TRUE(keyboard->input);
    keyboard->OnShow();

    // A block before the press is silent.
    sequencer->Update(0.02f);
    // The pointer is read again after the second update, so the test relies on the render buffer
    // keeping its storage between blocks.
    const float* left = sequencer->GetRenderBuffer().GetSampleData(0);
    for (unsigned int i = 0; i < CGameComponent_AudioSequencer::BlockFrames; ++i)
        ASSERT_EQ(left[i], 0.0f) << i;

    // White key 47 is note 81, the tone's own pitch: its 22050 Hz recording read at 44100 frames a second sounds an
    // octave up, at 880 Hz.
    CUIPianoKey* key = WhiteKey(*keyboard, 47);
    // Key 47 is 6 * 7 + 5, so its note is 6 * 12 + 9 = 81.
    ASSERT_EQ(key->note, 81);
    key->OnMouseDown(At(1, 1));
    // The test calls the streaming callback itself between the two updates. The handle is a
    // temporary that is destroyed at the end of this statement, so it must not be needed
    // afterwards.
    CGameComponent_AudioSequencer::StreamingAudioCallback(*std::unique_ptr<CAudioBufferHandle>(
                                                              CClientAudioSystem::CreateAudioBuffer()),
                                                          sequencer);
    sequencer->Update(0.02f);
    auto* trigger = dynamic_cast<CAudioSequencerFilter_TestTriggerSound*>(sequencer->GetChildByName(CString("piano")));
    ASSERT_NE(trigger, nullptr);
    // One press starts exactly one voice, and the voice remembers the key it was started for.
    ASSERT_EQ(trigger->GetVoices().size(), 1u);
    EXPECT_EQ(trigger->GetVoices()[0].key, 81u);
    const double note = Power(left, CGameComponent_AudioSequencer::BlockFrames, 880.0, 44100.0);
    EXPECT_GT(note, 0.0);
    // A factor of 4 in power is a factor of 2 in amplitude. Among the pitches compared, 440 Hz is
    // where the tone would lie without the octave shift.
    for (double other : {440.0, 660.0, 1100.0, 1320.0})
        EXPECT_GT(note, 4.0 * Power(left, CGameComponent_AudioSequencer::BlockFrames, other, 44100.0)) << other;
}
