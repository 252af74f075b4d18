#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ObjectBase.h"

class CAudioSamplerPlaybackNode_VolumeFromVelocity : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSamplerPlaybackNode_VolumeFromVelocity(const CIndexedString& name) : CObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode_VolumeFromVelocity)
