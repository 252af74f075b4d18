#pragma once
// Records the head distance a connected controller's pointer reports. Nothing reads it yet.

#include "framework/core/ObjectComponentBase.h"
#include "framework/input/InputEventListener.h"

class CObjectComponent_CameraHeadTracker : public CObjectComponentBase, public CInputEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_CameraHeadTracker(const CIndexedString& name) : CObjectComponentBase(name) {}
    ~CObjectComponent_CameraHeadTracker() override;

    // A value of exactly 0 (or not a number) is no reading.
    void Update(float dt) override;

    float HeadDistance = 150.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CameraHeadTracker)
