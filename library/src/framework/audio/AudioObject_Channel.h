#pragma once
// A channel: a sound source that owns child sources (channels among them, so channels form a tree), passes its updates
// and volume down to them and keeps the loudest child at 1.

#include "framework/audio/AudioObject_SoundSource.h"

#include <vector>

class CAudioObject_Channel : public CAudioObject_SoundSource
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_Channel(const CIndexedString& name) : CAudioObject_SoundSource(name) {}

    // Appends a reference (a source already there is added again) and becomes its parent. A channel that holds this
    // one, or this one itself, is refused with a warning: the tree would loop.
    void AddSoundSource(CAudioObject_SoundSource& source);
    // Drops the first reference to the source, keeping the others' order; the source's parent stays.
    void RemoveSoundSource(CAudioObject_SoundSource& source);
    // The children in order, a source added twice listed twice.
    std::vector<CAudioObject_SoundSource*> GetSoundSources() const;
    // Depth-first over the subtree, children in order: the first whose name is the text; null when none is.
    CAudioObject_SoundSource* GetChild(const CString& name) const;

    // Sets its own volume at once, then re-applies each child's volume with the time, so their voices follow.
    void SetVolume(float volume, float time) override;
    // Its own update, then each child's; when the loudest child is above 1 every child is scaled down to it.
    void Update(float dt, const CAudioListener& listener) override;

private:
    std::vector<CSmartPointer<CAudioObject_SoundSource>> Children;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_Channel)
