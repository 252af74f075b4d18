#pragma once
// What plays animations on an object (a skeletal mesh, a sprite): named sequences, animation sets, listeners and
// playback parameters. Players forward these to their animation trees; the operations with bodies do nothing for a
// player that has no use for them.

#include "framework/core/BaseString.h"

#include <algorithm>
#include <vector>

class CAnimationSequenceEventListener;
class CFile;
class CProperty;

class CInterface_SimpleAnimationPlayer
{
public:
    virtual ~CInterface_SimpleAnimationPlayer() = default;
    // Name, loop flag, blend time, custom-event offset; false when no such sequence exists.
    virtual bool PlayAnimSequence(const CString& name, bool flag, float blendTime, float offset) = 0;
    // As PlayAnimSequence, with one of the sequence's variations.
    virtual bool PlayAnimSequenceVariation(const CString& name, bool flag, float blendTime, float offset) = 0;
    virtual void AddAnimationSet(const CFile& file) { (void)file; }
    virtual void RemoveAnimationSet(const CFile& file) { (void)file; }
    virtual void StopCurrentAnimSequence() {}
    // 0 to 1 through the sequence playing; 0 when none.
    virtual float GetCurrentAnimSequencePlaybackPercentage() { return 0.0f; }
    // By default the listener joins the interface's own list, once.
    virtual void RegisterAnimationEventListener(CAnimationSequenceEventListener& listener)
    {
        if (std::find(AnimationEventListeners.begin(), AnimationEventListeners.end(), &listener) ==
            AnimationEventListeners.end())
            AnimationEventListeners.push_back(&listener);
    }
    virtual void UnRegisterAnimationEventListener(CAnimationSequenceEventListener& listener)
    {
        AnimationEventListeners.erase(
            std::remove(AnimationEventListeners.begin(), AnimationEventListeners.end(), &listener),
            AnimationEventListeners.end());
    }
    // Sets a named playback parameter.
    virtual void SetPlaybackProperty(const CString& name, const CProperty& value) = 0;
    virtual bool IsAnimSequencePlaying() const { return false; }

protected:
    // The interface's own listener list, for players that keep their listeners here.
    std::vector<CAnimationSequenceEventListener*> AnimationEventListeners;
};
