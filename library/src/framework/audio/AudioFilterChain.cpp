#include "framework/audio/AudioFilterChain.h"

IMPLEMENT_OBJECT_CLASS(CAudioFilterChain, &Class_CAudioFilterMeta)

void CAudioFilterChain::Process(CMidiDataBuffer& midi, CAudioDataBuffer& audio,
                                const CSequencerPlaybackSettings& settings)
{
    // By index, re-reading the count: nothing here changes the list, but the slots are the owners.
    for (size_t i = 0; i < children.size(); ++i)
        if (CAudioSequencerFilter* child = children[i].Get())
            child->Process(midi, audio, settings);
}
