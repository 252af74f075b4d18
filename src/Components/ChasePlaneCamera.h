#pragma once
// A standard camera that, once given a focus object, sits behind and above it in the object's own frame, looks at
// it and takes over an aircraft's roll.

#include "framework/camera/StandardCamera.h"
#include "framework/core/SharedObject.h"

class CWorldObjectBase;

class CChasePlaneCamera : public CStandardCamera
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CChasePlaneCamera(const CIndexedString& name);
    ~CChasePlaneCamera() override;

    // The standard camera's element, then "Offset" (MinDistance, MaxDistance, Height) and "Movement" (Speed).
    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Follows the focus object, then the standard camera's update.
    void Update(float dt) override;

    // Held (kept alive) until cleared with null.
    void SetFocusObject(CWorldObjectBase* object);
    CWorldObjectBase* GetFocusObject() const { return FocusObject.Get(); }

    // Read and written, though only MinDistance and Height place the camera.
    float MaxDistance = 700.0f;
    float MinDistance = 400.0f;
    float Speed = 10.0f;
    float Height = 300.0f;

private:
    CSmartPointer<CWorldObjectBase> FocusObject;
};

DECLARE_OBJECT_CLASS_RECORD(CChasePlaneCamera)
