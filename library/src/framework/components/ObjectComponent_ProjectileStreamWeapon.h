#pragma once
// A projectile weapon whose projectiles are light-weight elements of one list instead of world objects: each flies
// straight, grows with age, stops at the first physics element its swept box meets, damages and pushes what it hit
// and turns into an impact that fades. All elements, impacts and muzzle flashes draw each frame into one primitive
// list, as point sprites or as quads in the X-Y plane. Trigger, warm-up, barrels, launch geometry and ammunition
// are the projectile weapon's.
//
// [SECTION] CObjectComponent_ProjectileStreamWeapon

#include "framework/components/ObjectComponent_ProjectileWeapon.h"

#include <cstdint>
#include <vector>

class CGraphicsObject_PrimitiveList;
class CResourceObject_FlipbookTextureInstance;
class CSceneGraph;

// [SECTION] CObjectComponent_ProjectileStreamWeapon

class CObjectComponent_ProjectileStreamWeapon : public CObjectComponent_ProjectileWeapon
{
public:
    DECLARE_OBJECT_CLASS()

    class CProjectileData
    {
    public:
        enum
        {
            Flying = 0,
            Free = 1,
            Impact = 2
        };
        C3DVector Position;
        // Units per second.
        C3DVector Velocity;
        // The lifetime left while flying, the impact time left during the impact.
        float Time = 0.0f;
        float Size = 0.0f;
        int32_t State = Flying;
    };

    explicit CObjectComponent_ProjectileStreamWeapon(const CIndexedString& name);
    ~CObjectComponent_ProjectileStreamWeapon() override;

    // The projectile weapon's part, then "ProjectileStream", the two materials, "RenderOffset", "ImpactSFX" and
    // "BillboardFacing".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The projectile weapon's update, then the elements move, hit and draw.
    void Update(float dt) override;
    void OnOwnerMove() override {}
    // Puts the primitive list into the world's scene graph and finds the impact flip-book.
    void OnActivate() override;
    void OnDeactivate() override;
    // One element per active barrel; always null.
    CWorldObjectBase* FireProjectile() override;

    // Into the first free slot, else appended; derived weapons add elements of any state.
    void AddProjectile(const CProjectileData& element);
    // The scene graph of the world holding the weapon's own object; null outside a world.
    CSceneGraph* GetSceneGraph() const;

    CGraphicsObject_PrimitiveList* GetPrimitiveList() const { return PrimitiveList.Get(); }
    const std::vector<CProjectileData>& GetElements() const { return Elements; }
    CResourceObject_FlipbookTextureInstance* GetImpactFlipbook() const { return ImpactFlipbook.Get(); }

    float Lifetime = 3.0f;
    float Size = 20.0f;
    // -0.01 or less: the size does not change.
    float EndSize = -1.0f;
    float ImpactLifetime = 0.5f;
    float ImpactSize = 50.0f;
    float ImpactEndSize = 50.0f;
    float ImpactForce = 0.0f;
    float Damage = 1.0f;
    C3DVector RenderOffset;
    // Only a switch: zero draws point sprites, anything else quads in the X-Y plane.
    C3DVector BillboardFacing;
    CSmartPointer<CResourceObject_Material> ProjectileMaterial;
    CSmartPointer<CResourceObject_Material> ImpactMaterial;
    CSmartPointer<CResourceObject_AudioSamplePlayer> ImpactSound;
    // Empty: the primitive list's default group.
    CString RenderPriorityGroup;

protected:
    // Damage, push and sound of an element hitting the object; false when this weapon went meanwhile.
    bool ApplyHit(CWorldObjectBase& object, const C3DVector& from, const C3DVector& velocity);

    CSmartPointer<CGraphicsObject_PrimitiveList> PrimitiveList;
    std::vector<CProjectileData> Elements;
    CWeakPointer<CResourceObject_FlipbookTextureInstance> ImpactFlipbook;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ProjectileStreamWeapon)
