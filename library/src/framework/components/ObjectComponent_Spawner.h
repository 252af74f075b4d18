#pragma once
// Creates copies of object templates near its owner while armed: every interval it asks its spawn pool for an item,
// finds a place (dropped from above, or at a random or one of 32 ring spots that are free), copies the template's
// object into the owner's world and records it in the pool. It spawns always or only near the local player, and in
// the latter mode takes objects back when the player is far. The pool is its own (built from its templates) or one
// shared through a pool component published in the game property tree. Spawned objects may be made persistent: a
// persistent spawn happens once per key in the whole game. Nothing runs on a network client.

#include "framework/components/SpawnerPool.h"
#include "framework/core/ObjectComponentBase.h"

#include <vector>

class CObjectComponent_SpawnerPool;
class CResourceObject_AudioSamplePlayer;
class CResourceObject_ParticleSystem;
class CScript;
class CWorldObjectBase;

enum ESpawnerMode
{
    SpawnerMode_Always = 0,
    SpawnerMode_NearPlayer = 1
};

class CEnumClass_ESpawnerMode
{
public:
    static const unsigned int NumValues = 2;

    static const CString& GetString(ESpawnerMode value);
    // "Always" (case ignored) is Always; any other text is NearPlayer.
    static ESpawnerMode GetEnumFromString(const CString& text);
    static ESpawnerMode GetEnumFromString(const CWString& text);
};

class CObjectComponent_Spawner : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    enum EPositioning
    {
        Positioning_None = 0,
        Positioning_Random = 1,
        Positioning_OnRadius = 2
    };
    static const unsigned int RadiusSlots = 32;

    explicit CObjectComponent_Spawner(const CIndexedString& name);
    // Deletes the pool when it is the spawner's own; spawned objects stay.
    ~CObjectComponent_Spawner() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void GetDebugText(std::vector<CString>& lines) const override;
    // CMessage_Activate arms (the next update tries at once), CMessage_Deactivate disarms.
    bool HandleMessage(const CMessageBase& message) override;
    void Update(float dt) override;
    // Tests the ring slots, binds the pool and, when "active", may arm.
    void OnActivate() override;
    // The spawn point's offset from the owner.
    const C3DVector& GetPosition() const override { return Offset; }
    void SetPosition(const C3DVector& position) override { Offset = position; }

    // One attempt; false when nothing was spawned.
    bool SpawnObject();
    // Nothing but the spawner's owner lies on a box swept from the owner to the position.
    bool FreeToSpawn(const C3DVector& position, const C3DVector& halfExtents) const;
    void DoReclaim();
    // Uses the pool, not owned; a pool of the spawner's own is deleted first.
    void SetPool(CSpawnerPool* pool);
    // The shared pool of the component, dropped by the spawner when the component goes.
    void SetPool(CObjectComponent_SpawnerPool& holder);
    // Null while there is none, or when the shared pool's component is gone.
    CSpawnerPool* GetPool() const;
    int CountSurvivingSpawnedObjects() const;

    bool IsArmed() const { return Armed; }
    float GetSpawnTimer() const { return SpawnTimer; }
    const std::vector<bool>& GetBlockedSlots() const { return BlockedSlots; }
    const std::vector<CSpawnerPool::CSpawnerItem>& GetTemplates() const { return Templates; }

    // "SpawnerGetRemaining", "SpawnerGetActive", "SpawnerReset" and "SpawnerSetPool"; the instance is not used.
    static void RegisterScriptFunctions(void* instance, CScript* script);

    // Before a persistent spawn: false when the world manager already keeps an object of the tag.
    static bool MaySpawnPersistant(const CString& tag);
    // After a persistent spawn: the object gets a persistent component with the tag (unless it has one) and is
    // entered in the world manager's table.
    static void MakePersistant(CWorldObjectBase& object, const CString& tag);

    CSerializableSmartPointer<CWorldObjectBase> PathObject;
    CSmartPointer<CResourceObject_ParticleSystem> SpawnEffect;
    CSmartPointer<CResourceObject_AudioSamplePlayer> AudioEffect;
    float Interval = 1.0f;
    // Percent.
    float Chance = 100.0f;
    int32_t Count = 1;
    bool Active = false;
    float TestHeightOffset = 50.0f;
    bool Persistant = false;
    CString Tag;
    EPositioning Positioning = Positioning_None;
    float Radius = 100.0f;
    int32_t MaxActiveCount = -1;
    ESpawnerMode Mode = SpawnerMode_Always;
    float SpawnProximity = 1000.0f;
    float ReclaimProximity = 1200.0f;
    CString PoolPropertyName;

private:
    void UsePool(CSpawnerPool* pool, bool owned, CObjectComponent_SpawnerPool* holder);
    // The local player's object, or null.
    static CWorldObjectBase* LocalPlayerObject();

    std::vector<CSpawnerPool::CSpawnerItem> Templates;
    bool Armed = false;
    float SpawnTimer = 0.0f;
    C3DVector Offset;
    CSpawnerPool* Pool = nullptr;
    bool OwnsPool = false;
    // Set for a shared pool: the pool lives only as long as its component.
    bool PoolIsShared = false;
    CWeakPointer<CObjectComponent_SpawnerPool> PoolHolder;
    // Changes whenever the pool in use is replaced, so a spawn survives scripts that replace it meanwhile.
    unsigned int PoolGeneration = 0;
    std::vector<bool> BlockedSlots;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Spawner)
