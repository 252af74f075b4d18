/*
 * Registers the base filter class and stores links to output filters by slot.
 */
#include "framework/audio/AudioSequencerFilter.h"

IMPLEMENT_OBJECT_CLASS(CAudioSequencerFilter, &Class_CObjectBase)

void CAudioSequencerFilter::AddOutput(unsigned int index, CAudioSequencerFilter* filter)
{
    // Widening before the + 1 keeps the largest index from wrapping to 0 where size_t is wider
    // than unsigned int.
    if (outputs.size() < static_cast<size_t>(index) + 1)
        outputs.resize(static_cast<size_t>(index) + 1);
    outputs[index] = filter;
}
