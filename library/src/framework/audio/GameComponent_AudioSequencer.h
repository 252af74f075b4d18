#pragma once
// Turns a filter graph into 16-bit stereo PCM for a streaming source of the platform audio client. The game
// description names the graph's object template:
//   <GameComponent class="CGameComponent_AudioSequencer">
//     <DefaultGraph resource="resources/hollowpinestorm/objects/musicgraph.obx"/>
//   </GameComponent>
// After each game description read the component builds a fresh graph from the template (the old one and every
// filter found in it go) and starts its source. Each update renders one 4096-frame block when the platform has taken
// the previous one; the platform's refill converts the last rendered block and asks for the next. Rendering and
// conversion share one lock, so the refill may come from the audio thread. This platform's streaming hook is empty:
// nothing calls the refill here but tests.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/audio/AudioDataBuffer.h"
#include "framework/audio/AudioSequencerFilter.h"
#include "framework/audio/MidiDataBuffer.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameComponent.h"

#include <atomic>
#include <vector>

class CAudioBufferHandle;
class CAudioSequenceFilter_MidiInput;
class CAudioSourceHandle;

class CGameComponent_AudioSequencer : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr unsigned int BlockFrames = 4096;

    // Makes the buffers and, through the platform client, the source and its two buffers.
    explicit CGameComponent_AudioSequencer(const CIndexedString& name);
    ~CGameComponent_AudioSequencer() override;

    CGameComponent_AudioSequencer(const CGameComponent_AudioSequencer&) = delete;
    CGameComponent_AudioSequencer& operator=(const CGameComponent_AudioSequencer&) = delete;

    // A missing or unloadable "DefaultGraph" leaves no template, silently.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Renders one block when one was asked for and there is a graph.
    void Update(float dt) override;
    // The screens that play into it (the music room) pause the game: the sound goes on under them, as the audio
    // system's does.
    bool UpdateWhenPaused() const override { return true; }
    // With a template: a new graph (null when its object is not a filter) and the source started. Without: nothing.
    void PostGmlSerialize() override;

    // The platform's refill: converts the last rendered block into the output, points the buffer at it and asks for
    // the next block. Always true; a null context touches nothing.
    static bool StreamingAudioCallback(const CAudioBufferHandle& buffer, void* context);
    // Interleaved left, right; a float sample times -32768, truncated toward zero and held to the 16-bit range.
    void FillOutputBuffer();

    CAudioSequencerFilter* GetRootFilter() const { return rootFilter.Get(); }
    CAudioSequencerFilter* GetChildByName(const CString& name) const
    {
        return rootFilter ? rootFilter->GetChildByName(name) : nullptr;
    }
    // The MIDI input filter of that name in the first sequencer's graph, for the on-screen controls: false (found
    // untouched) when there is no sequencer or no name; otherwise true, with found null when the graph has no MIDI
    // input of that name, or no graph at all.
    static bool LookUpMidiInput(const CString& name, CAudioSequenceFilter_MidiInput*& found);

    CResourceObject_ObjectTemplate* GetGraphTemplate() const { return graphTemplate.Get(); }
    const short* GetOutputBlock() const { return outputBlock.data(); }
    const CAudioDataBuffer& GetRenderBuffer() const { return renderBuffer; }
    bool IsRenderRequested() const { return renderRequested; }
    // Whether the source was told to play.
    bool IsSourceStarted() const { return sourceStarted; }
    unsigned int GetBlocksRendered() const { return blocksRendered; }

private:
    CSmartPointer<CResourceObject_ObjectTemplate> graphTemplate;
    // The component owns the graph; controls hold weak pointers into it.
    CSmartPointer<CAudioSequencerFilter> rootFilter;
    CAudioDataBuffer renderBuffer;
    CMidiDataBuffer midiBuffer;
    // Zeroed, so a refill before the first render hands over silence.
    std::vector<short> outputBlock;
    std::vector<CAudioBufferHandle*> platformBuffers;
    CAudioSourceHandle* source = nullptr;
    unsigned int bytesPerSample = 2;
    unsigned int channels = 2;
    unsigned int sampleRate = 44100;
    unsigned int outputBytes = BlockFrames * 2 * 2;
    std::atomic<bool> renderRequested{true};
    bool sourceStarted = false;
    unsigned int blocksRendered = 0;
    // Rendering and conversion: a block is never converted half rendered.
    CThreadCriticalSection blockLock;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_AudioSequencer)
