#pragma once
// A soft shadow under a world object, drawn by whatever lies beneath it: on every move of its owner the shadow
// works out a square footprint and hands itself to the blob-shadow receivers the game's manager finds under it.
// It draws nothing itself; it registers as a graphic shape only so that tests for shapes accept it.

#include "framework/components/GameComponents/GameComponent_BlobShadowManager.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"

#include <vector>

class CObjectComponent_BlobShadow;
class CWorldObjectBase;

// Implemented by components that draw blob shadows onto their object.
class CInterface_BlobShadowReceiver
{
public:
    virtual ~CInterface_BlobShadowReceiver() = default;
    // Start drawing the shadow over its current footprint.
    virtual void AddShadow(CObjectComponent_BlobShadow& shadow) = 0;
    virtual void RemoveShadow(CObjectComponent_BlobShadow& shadow) = 0;
    // Rebuild what is drawn now.
    virtual void RefreshShadows() = 0;
};

class CObjectComponent_BlobShadow : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Room for the few pieces of ground a shadow lies across, kept as it moves from one to the next.
    explicit CObjectComponent_BlobShadow(const CIndexedString& name) : CObjectComponentBase(name)
    {
        Receivers.reserve(4);
    }
    // Receivers still holding the shadow are told to drop it: a key that stayed would draw a dead shadow, and hand
    // its footprint to the next shadow made at the same address.
    ~CObjectComponent_BlobShadow() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Takes the shadow off its old receivers and places it under the owner again.
    void OnOwnerMove() override;
    // Finds (or makes, at game scope) the game's blob-shadow manager, then places the shadow.
    void OnActivate() override;
    // The receivers drop the shadow; the list is kept until the next move.
    void OnDeactivate() override;

    float GetRadius() const { return Radius; }
    void SetRadius(float radius) { Radius = radius; }
    const C3DBox& GetFootprint() const { return Footprint; }
    const std::vector<CSmartPointer<CWorldObjectBase>>& GetReceivers() const { return Receivers; }

    // The game's blob-shadow manager; without one, made and added at game scope when create is set, else null.
    static CGameComponent_BlobShadowManager* GetGameManager(bool create);

    static constexpr float DefaultRadius = 100.0f;
    // The radius as both blob shadows keep it: every "Shape" child sets it, to the default when it has none.
    static float ReadRadius(const CXmlElement& element, float radius);
    static void WriteRadius(CXmlElement& element, float radius);

private:
    void TellReceiversToRemove();

    float Radius = DefaultRadius;
    // Placed and not yet taken off: the destructor takes it off.
    bool Placed = false;
    C3DBox Footprint;
    std::vector<CSmartPointer<CWorldObjectBase>> Receivers;
    CSmartPointer<CGameComponent_BlobShadowManager> Manager;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_BlobShadow)
