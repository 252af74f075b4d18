#pragma once
// A stream weapon that fires a continuous beam instead of elements. Firing keeps the beam alive for two seconds;
// while it lives, every active barrel sweeps it forward, the first blocking object it meets loses health in
// proportion to the time it is held there, impacts appear where it strikes at most every impact interval, and it
// is drawn into the stream's primitive list as three textured quads from the muzzle to the hit point.

#include "framework/components/ObjectComponent_ProjectileStreamWeapon.h"

#include <vector>

class CObjectComponent_BeamWeapon : public CObjectComponent_ProjectileStreamWeapon
{
public:
    DECLARE_OBJECT_CLASS()

    class CBeam
    {
    public:
        float Life = 0.0f;
        // Where the beam was last drawn to: the last hit point, or the end of its full range when it hit nothing.
        C3DVector End;
    };

    explicit CObjectComponent_BeamWeapon(const CIndexedString& name);
    ~CObjectComponent_BeamWeapon() override;

    // The stream weapon's part, then "SkipImpactDistance" on the component element.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The stream weapon's update, then the beams sweep, damage, make impacts and draw.
    void Update(float dt) override;
    // Keeps the beam (made on the first firing) alive for two seconds and records the firing time. Fires no
    // object, so always null.
    CWorldObjectBase* FireProjectile() override;

    // The first blocking element's object along the swept box from start to end, passing over the weapon's own
    // object; hit point and normal are written for every blocking element tested. Null when nothing qualifies.
    CWorldObjectBase* CheckBeamCollision(const C3DVector& start, const C3DVector& end, C3DVector& hitPoint,
                                         C3DVector& hitNormal) const;

    const std::vector<CBeam>& GetBeams() const { return Beams; }
    float GetImpactTimer() const { return ImpactTimer; }

    // The sweep starts this far ahead of the muzzle.
    float SkipImpactDistance = 0.0f;

private:
    void DrawBeam(const CBeam& beam, const C3DVector& muzzle, const C3DVector& heading, float length);

    std::vector<CBeam> Beams;
    // Counts down while positive; an impact may be made once it is 0 or less.
    float ImpactTimer = 0.0f;
    float ImpactInterval = 0.2f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_BeamWeapon)
