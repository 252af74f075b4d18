#pragma once
// A player camera held rigidly at a world-space offset from its focus point (focus object plus focus offset),
// optionally looking back along the offset. No lag, no smoothing: every update places it again. With a physics
// component the placement becomes that component's move target, so it sweeps there instead of teleporting.

#include "framework/camera/PlayerCamera.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

class CCamera_ThirdPersonFixed : public CPlayerCamera
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CCamera_ThirdPersonFixed(const CIndexedString& name) : CPlayerCamera(name) {}
    ~CCamera_ThirdPersonFixed() override;

    // The player camera's settings, then "Offset" ("x", "y", "z"; a missing one is 0), "Movement" ("Speed",
    // "LookAtTarget"; a missing one keeps its value) and "BoundaryObject" (a reference). The last of each wins.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Places for the current focus through the virtual table (derived cameras override it), then updates as a
    // standard camera: no look-at toward the focus.
    void Update(float dt) override;

    C3DVector Offset = C3DVector(100.0f, 100.0f, 100.0f);
    // Read and written; nothing here acts on them.
    float Speed = 0.0f;
    CSerializableSmartPointer<CWorldObjectBase> BoundaryObject;
    bool LookAtTarget = true;

protected:
    void OnFocusChanged() override;
};

DECLARE_OBJECT_CLASS_RECORD(CCamera_ThirdPersonFixed)
