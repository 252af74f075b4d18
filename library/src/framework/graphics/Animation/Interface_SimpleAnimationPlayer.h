#pragma once
// What plays animations on an object (a skeletal mesh, a sprite): named sequences, listeners and playback
// parameters. The players themselves come with the animation subsystem.

#include "framework/core/BaseString.h"

class CAnimationSequenceEventListener;
class CProperty;

class CInterface_SimpleAnimationPlayer
{
public:
    virtual ~CInterface_SimpleAnimationPlayer() = default;
    // Name, flag for the sequence source, blend time, custom-event offset; false when no such sequence exists.
    virtual bool PlayAnimSequence(const CString& name, bool flag, float blendTime, float offset) = 0;
    // As PlayAnimSequence, with one of the sequence's variations.
    virtual bool PlayAnimSequenceVariation(const CString& name, bool flag, float blendTime, float offset) = 0;
    virtual void RegisterAnimationEventListener(CAnimationSequenceEventListener& listener) = 0;
    virtual void UnRegisterAnimationEventListener(CAnimationSequenceEventListener& listener) = 0;
    // Sets a named playback parameter.
    virtual void SetPlaybackProperty(const CString& name, const CProperty& value) = 0;
};
