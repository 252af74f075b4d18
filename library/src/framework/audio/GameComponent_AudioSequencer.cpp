/*
 * Streams the sound of a filter graph in fixed blocks, with one flag passing the turn between two
 * sides. The game's update renders into the float buffer and clears the flag; the platform's
 * refill turns that buffer into 16-bit samples and sets it again. Both work under one lock, which
 * also guards the exchange of the graph. The graph is built from its template once the game
 * description has been read, and the source starts at the same point.
 */
#include "framework/audio/GameComponent_AudioSequencer.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/audio/AudioSequenceFilter_MidiInput.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CGameComponent_AudioSequencer, &Class_CGameComponent)

CGameComponent_AudioSequencer::CGameComponent_AudioSequencer(const CIndexedString& name)
    : CGameComponent(name), renderBuffer(BlockFrames, 2), outputBlock(BlockFrames * 2, 0)
{
    CClientAudioSystem* client = CClientAudioSystem::Get();
    source = client->CreateAudioSource();
    // Both platform buffers are set up over the same outputBlock. The vector keeps its size from
    // construction on, so the pointer handed over stays valid as long as the component.
    for (int i = 0; i < 2; ++i)
    {
        CAudioBufferHandle* buffer = CClientAudioSystem::CreateAudioBuffer();
        client->InitBuffer(*buffer, reinterpret_cast<unsigned char*>(outputBlock.data()), BlockFrames, bytesPerSample,
                           static_cast<float>(sampleRate), channels);
        platformBuffers.push_back(buffer);
    }
    client->SetSourceAsStreaming(*source, platformBuffers, &CGameComponent_AudioSequencer::StreamingAudioCallback,
                                 this);
}

CGameComponent_AudioSequencer::~CGameComponent_AudioSequencer()
{
    for (CAudioBufferHandle* buffer : platformBuffers)
        CClientAudioSystem::DeleteAudioBuffer(*buffer);
    platformBuffers.clear();
    CClientAudioSystem::Get()->DeleteAudioSource(*source);
    source = nullptr;
    rootFilter = nullptr;
    graphTemplate = nullptr;
}

void CGameComponent_AudioSequencer::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    // Each DefaultGraph child replaces the template of the one before it, so the last one counts.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("DefaultGraph"))
            graphTemplate = CResourceObject_ObjectTemplate::LoadFromPath(
                child->getStringAttribute("resource", CString::EmptyString));
}

void CGameComponent_AudioSequencer::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    auto* graph = new CXmlElement(CString("DefaultGraph"));
    graph->setAttribute(CString("resource"), graphTemplate ? graphTemplate->GetFileSource() : CFile::NonExistant);
    element.addChildElement(graph);
}

void CGameComponent_AudioSequencer::PostGmlSerialize()
{
    CGameComponent::PostGmlSerialize();
    if (!graphTemplate)
        return;
    CObjectBase* made = graphTemplate->CreateObjectInstance(&Class_CAudioSequencerFilter);
    auto* root = dynamic_cast<CAudioSequencerFilter*>(made);
    // An object that is no filter is deleted here, and the null root still replaces the old graph
    // below.
    if (!root)
        delete made;
    {
        // The new graph is built before the lock is taken, so a refill waits for the exchange and
        // not for the building.
        CThreadCriticalSection::CScopedLock lock(blockLock);
        rootFilter = root;
    }
    CClientAudioSystem::Get()->PlaySource(*source, false, 1.0f);
    sourceStarted = true;
}

void CGameComponent_AudioSequencer::Update(float)
{
    if (!renderRequested || !rootFilter)
        return;
    CThreadCriticalSection::CScopedLock lock(blockLock);
    const CSequencerPlaybackSettings settings(sampleRate);
    midiBuffer.Clear();
    renderBuffer.ZeroData();
    rootFilter->Process(midiBuffer, renderBuffer, settings);
    // Still under the lock: cleared after it, this could wipe out the request of a refill that
    // came in between, and the next block would not be rendered.
    renderRequested = false;
    ++blocksRendered;
}

bool CGameComponent_AudioSequencer::StreamingAudioCallback(const CAudioBufferHandle& buffer, void* context)
{
    auto* sequencer = static_cast<CGameComponent_AudioSequencer*>(context);
    if (!sequencer || sequencer->renderBuffer.GetNumFrames() == 0)
        return true;
    CThreadCriticalSection::CScopedLock lock(sequencer->blockLock);
    sequencer->FillOutputBuffer();
    CClientAudioSystem::Get()->InitBuffer(buffer, reinterpret_cast<unsigned char*>(sequencer->outputBlock.data()),
                                          sequencer->outputBytes, sequencer->bytesPerSample,
                                          static_cast<float>(sequencer->sampleRate), sequencer->channels);
    sequencer->renderRequested = true;
    return true;
}

namespace
{
// The factor is negative, so +1.0 reaches -32768 exactly while -1.0 would be 32768: held at 32767 instead of
// wrapping, as is anything else outside the range. Not a number is silence.
short ToOutputSample(float value)
{
    const float scaled = value * -32768.0f;
    // NaN differs from itself. It would fail both range tests below and reach the cast, whose
    // result is then undefined.
    if (!(scaled == scaled))
        return 0;
    if (scaled >= 32767.0f)
        return 32767;
    if (scaled <= -32768.0f)
        return -32768;
    // In range by now, so the cast only drops the fraction: 0.5 gives -16384, and 0.0001 gives
    // -3.2768, which becomes -3.
    return static_cast<short>(scaled);
}
} // namespace

void CGameComponent_AudioSequencer::FillOutputBuffer()
{
    const float* left = renderBuffer.GetSampleData(0);
    const float* right = renderBuffer.GetSampleData(1);
    // Held to BlockFrames because outputBlock has room for two samples for each of that many
    // frames.
    const unsigned int frames = std::min(renderBuffer.GetNumFrames(), BlockFrames);
    for (unsigned int i = 0; i < frames; ++i)
    {
        outputBlock[2 * i] = ToOutputSample(left[i]);
        outputBlock[2 * i + 1] = ToOutputSample(right[i]);
    }
}

bool CGameComponent_AudioSequencer::LookUpMidiInput(const CString& name, CAudioSequenceFilter_MidiInput*& found)
{
    auto* sequencer =
        CGameFramework::StaticGetGameComponent<CGameComponent_AudioSequencer>(Class_CGameComponent_AudioSequencer);
    if (!sequencer || name.empty())
        return false;
    found = dynamic_cast<CAudioSequenceFilter_MidiInput*>(sequencer->GetChildByName(name));
    return true;
}
