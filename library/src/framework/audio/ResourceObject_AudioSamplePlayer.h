#pragma once
// A sample player as read from its "sfx" file or converted from sound data. It holds the object attributes for now;
// audio adds its playback settings. It has no WriteToFile of its own: callers write it through
// CFileReader_AudioSamplePlayer::WriteFile.

#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/core/ResourceObject.h"

class CResourceObject_AudioSamplePlayer : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_AudioSamplePlayer(const CString& resourceName) : CResourceObject(resourceName) {}
    // The converter's constructor: the new resource carries the source's resource name.
    explicit CResourceObject_AudioSamplePlayer(const CResourceObject_AudioData& audioData) : CResourceObject(audioData.GetResourceName()) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_AudioSamplePlayer)
