/*
 * Picks one slot per call and runs only the node in it, where the Mixer would run them all.
 */
#include "framework/audio/AudioSamplerPlaybackNode_SelectRandom.h"

#include <cstdlib>

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_SelectRandom, &Class_CAudioSamplerPlaybackNode_Mixer)

void CAudioSamplerPlaybackNode_SelectRandom::Process(CAudioSamplePlaybackData& data, int note, int velocity,
                                                     const CManagedPropertyMap<CIndexedString>& properties)
{
    // An empty list has to leave before the modulo, which would divide by zero.
    if (Inputs.empty())
        return;
    // With 3 slots, a rand() of 7 picks slot 1.
    const size_t drawn = static_cast<unsigned int>(std::rand()) % Inputs.size();
    if (CAudioSamplerPlaybackNode* input = Inputs[drawn].Get())
        input->Process(data, note, velocity, properties);
}
