#pragma once
// Turns its world object into an explosion: once started, a sphere around the object grows from the start radius to
// the end radius over the duration, and every object whose physics element it reaches is damaged once and, when it
// walks with biped physics, pushed horizontally away from the centre. Objects of immune factions are recorded and
// left alone. An object is dealt with at most once per component, across repeated explosions too. The component
// never removes its own object; the object's lifetime does.

#include "framework/core/BaseString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CObjectComponent_Physics;
class CPhysicsWorldBase;
class CResourceObject_AudioSamplePlayer;
class CWorldObjectBase;

class CObjectComponent_Explosion : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Explosion(const CIndexedString& name);
    ~CObjectComponent_Explosion() override;

    // "start_radius", "end_radius", "auto_explode", "damage", "force", "duration"; children "SFX" and
    // "ImmuneFaction" ("index" 0 to 255, "name").
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Grows the sphere and deals with what it reaches, while exploding.
    void Update(float dt) override;
    // Explodes when AutoExplode is set.
    void OnActivate() override;

    // Starts (or restarts) from the start radius; objects already dealt with stay excluded.
    void Explode();
    bool IsExploding() const { return Exploding; }
    float GetElapsedTime() const { return ElapsedTime; }
    // Every object dealt with, in the order met.
    const std::vector<CWeakPointer<CWorldObjectBase>>& GetObjectsHit() const { return ObjectsHit; }

    // A faction name further than this index is taken for a data error.
    static const int MaxImmuneFactionIndex = 255;

    float StartRadius = 0.0f;
    float EndRadius = 200.0f;
    // Seconds the sphere grows and the explosion lasts; at 0 or less the end radius is reached at once.
    float Duration = 1.0f;
    float Damage = 10.0f;
    // The size of the horizontal push given to bipeds.
    float Force = 0.0f;
    bool AutoExplode = true;
    // Loaded and saved; nothing plays it.
    CSmartPointer<CResourceObject_AudioSamplePlayer> Sound;
    std::vector<CString> ImmuneFactions;

private:
    // One frame's query at the radius around the owner: new objects are recorded, then damaged and pushed.
    void Blast(const CPhysicsWorldBase& physics, float radius);
    bool IsImmune(const CWorldObjectBase& object) const;

    std::vector<CWeakPointer<CWorldObjectBase>> ObjectsHit;
    // The physics component through which each object of this frame's new hits was met, beside its entry.
    std::vector<CWeakPointer<CObjectComponent_Physics>> MetThrough;
    bool Exploding = false;
    float ElapsedTime = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Explosion)
