#pragma once
// Makes its owner a source of rumble, strongest at the owner's position and fading linearly to nothing at the
// radius. The component keeps the strength and its fades; the rumble manager registers the owner while the
// component is active and sums the sources around a point when asked.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"

class CGameComponent_RumbleManager;

class CObjectComponent_RumbleSource : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_RumbleSource(const CIndexedString& name);
    ~CObjectComponent_RumbleSource() override;

    // Every "Settings" child in order: "radius" (also rebuilds the bounds) and "magnitude", a missing one kept.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Runs the fade in progress.
    void Update(float dt) override;
    // Registers with the game's rumble manager, then fades in.
    void OnActivate() override;
    // Fades out and leaves the manager at once.
    void OnDeactivate() override;
    bool HasSize() const override { return true; }
    const C3DBox& GetBounds() const override { return Bounds; }
    // Leaves the radius as it is.
    void SetBounds(const C3DBox& bounds) override { Bounds = bounds; }

    void StartRumble();
    void FadeIn() { StartRumble(); }
    void StopRumble();
    void FadeOut() { StopRumble(); }
    // A running fade keeps its rate.
    void SetFadeInTime(float seconds) { FadeInTime = seconds; }
    void SetFadeOutTime(float seconds) { FadeOutTime = seconds; }
    bool IsStopping() const { return Fading && FadeRate < 0.0f; }

    float GetCurrentMagnitude() const { return CurrentMagnitude; }
    float GetMagnitude() const { return Magnitude; }
    float GetRadius() const { return Radius; }

private:
    float CurrentMagnitude = 0.0f;
    float Magnitude = 10.0f;
    float Radius = 1000.0f;
    float FadeInTime = 0.5f;
    float FadeOutTime = 0.5f;
    bool AutoStart = true;
    bool Fading = false;
    float FadeRate = 0.0f;
    C3DBox Bounds;
    // The manager the owner was filed with, so leaving reaches it even once the owner has left its world.
    CWeakPointer<CGameComponent_RumbleManager> Manager;
    CWeakPointer<CWorldObjectBase> RegisteredOwner;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_RumbleSource)
