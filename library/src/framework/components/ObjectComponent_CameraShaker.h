#pragma once
// Shakes its camera's rendered view along an axis by the rumble felt at the camera's position, about 8 times a
// second. It writes the camera's whole view offset every update: with a bob on the same camera, the later wins.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

class CGameComponent_RumbleManager;

class CObjectComponent_CameraShaker : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_CameraShaker(const CIndexedString& name) : CObjectComponentBase(name) {}
    ~CObjectComponent_CameraShaker() override;

    // The axis is the element's own "x", "y", "z": a missing one reads as 0.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    // Finds the game's rumble manager; without one the known manager stays.
    void OnActivate() override;

    C3DVector ShakeAxis = C3DVector(0.0f, 0.0f, 1.0f);

private:
    CWeakPointer<CGameComponent_RumbleManager> RumbleManager;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CameraShaker)
