#pragma once
// Registered and creatable by name already; the camera's behaviour comes with its subsystem. What scripts set on it
// (the focus object and the focus offset) is kept here already.

#include "framework/camera/StandardCamera.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

class CPlayerCamera : public CStandardCamera
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPlayerCamera(const CIndexedString& name) : CStandardCamera(name) {}

    void SetFocusObject(CWorldObjectBase* object)
    {
        FocusObject = object;
        OnFocusChanged();
    }
    CWorldObjectBase* GetFocusObject() const { return FocusObject.Get(); }
    void SetFocusOffset(const C3DVector& offset)
    {
        FocusOffset = offset;
        OnFocusChanged();
    }
    const C3DVector& GetFocusOffset() const { return FocusOffset; }

protected:
    // The camera's subsystem re-aims here.
    virtual void OnFocusChanged() {}

private:
    CSerializableSmartPointer<CWorldObjectBase> FocusObject;
    C3DVector FocusOffset;
};

DECLARE_OBJECT_CLASS_RECORD(CPlayerCamera)
