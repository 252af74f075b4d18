#pragma once
// Ice around one gauntlet actor for ten seconds: while it lives the actor stands, its brain is paused and its weapons
// stop firing, and a few growing ice sprites are drawn around it. When the time is up, or the actor dies first, the
// ice shatters with a sound and a particle burst. Attached at run time (the Freeze power-up), never read from a level.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"

#include <vector>

class CGraphicsObject_PrimitiveList;
class CResourceObject_AudioSamplePlayer;
class CResourceObject_ParticleSystem;

class CObjectComponent_GauntletFreeze : public CObjectComponent_GraphicShape, public CObjectHealthListener
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr float Duration = 10.0f;

    struct CIceChunk
    {
        // Relative to the ice drawable.
        float X = 0.0f;
        float Y = 0.0f;
        float Z = 0.0f;
        float Size = 0.0f;
        // Seconds left to grow.
        float GrowTime = 0.0f;
    };

    explicit CObjectComponent_GauntletFreeze(const CIndexedString& name);
    ~CObjectComponent_GauntletFreeze() override;

    void Update(float dt) override;
    void OnOwnerMove() override;
    // Freezes the owner: pauses its brains, stops its weapons' continuous fire, stops it and listens to its health.
    void OnActivate() override;
    // Resumes the brains; the weapons stay as they are.
    void OnDeactivate() override;
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;

    // The shatter; also run at expiry. The argument is not used.
    void OnDeath(CObjectComponent_Health* health) override;

    float GetRemainingTime() const { return RemainingTime; }
    const std::vector<CIceChunk>& GetIceChunks() const { return IceChunks; }
    CGraphicsObject_PrimitiveList* GetIceDrawable() const { return IceDrawable.Get(); }

private:
    CSmartPointer<CGraphicsObject_PrimitiveList> IceDrawable;
    CSmartPointer<CResourceObject_ParticleSystem> ShatterParticles;
    CSmartPointer<CResourceObject_AudioSamplePlayer> ShatterSound;
    float RemainingTime = 0.0f;
    float SpawnTimer = 0.0f;
    std::vector<CIceChunk> IceChunks;
    // Rebuilt every frame in place.
    std::vector<CPointSpritePrimitive> Sprites;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GauntletFreeze)
