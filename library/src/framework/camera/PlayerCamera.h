#pragma once
// A standard camera that watches something: every frame it turns to look at its focus object's position plus the
// focus offset. The view manager makes one per local player and gives it the player's object; the following cameras
// derive from it and hear of focus changes through OnFocusChanged.

#include "framework/camera/StandardCamera.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

class CPlayerCamera : public CStandardCamera
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPlayerCamera(const CIndexedString& name) : CStandardCamera(name) {}
    // The focus pointer leaves the pending fix-ups before it goes.
    ~CPlayerCamera() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Looks at the focus (while it lives), then updates as a standard camera.
    void Update(float dt) override;

    // Null allowed; no load fix-up refers to the new focus. Derived cameras hear of it every time.
    void SetFocusObject(CWorldObjectBase* object);
    CWorldObjectBase* GetFocusObject() const { return FocusObject.Get(); }
    void SetFocusOffset(const C3DVector& offset);
    const C3DVector& GetFocusOffset() const { return FocusOffset; }
    // Kept, read and written; nothing acts on it.
    bool GetAutoFindTarget() const { return AutoFindTarget; }
    void SetAutoFindTarget(bool enabled) { AutoFindTarget = enabled; }

protected:
    virtual void OnFocusChanged() {}
    // For cameras that move their own offset every frame: no focus-changed call.
    void WriteFocusOffset(const C3DVector& offset) { FocusOffset = offset; }

private:
    CSerializableSmartPointer<CWorldObjectBase> FocusObject;
    bool AutoFindTarget = true;
    C3DVector FocusOffset;
};

DECLARE_OBJECT_CLASS_RECORD(CPlayerCamera)
