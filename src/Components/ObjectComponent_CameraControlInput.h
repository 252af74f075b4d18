#pragma once
// A component that listens to the input manager from construction to destruction and takes no action: every event
// passes on to the next listener.

#include "framework/core/ObjectComponentBase.h"
#include "framework/input/InputEventListener.h"

class CObjectComponent_CameraControlInput : public CObjectComponentBase, public CInputEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_CameraControlInput(const CIndexedString& name);
    ~CObjectComponent_CameraControlInput() override;

    void Update(float dt) override { (void)dt; }
    bool OnInputEvent(const CInputEvent& event) override;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CameraControlInput)
