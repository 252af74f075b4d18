#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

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
