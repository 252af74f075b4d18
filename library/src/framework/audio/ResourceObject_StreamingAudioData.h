#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/audio/ResourceObject_AudioDataBase.h"

class CResourceObject_StreamingAudioData : public CResourceObject_AudioDataBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_StreamingAudioData(const CString& resourceName) : CResourceObject_AudioDataBase(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_StreamingAudioData)
