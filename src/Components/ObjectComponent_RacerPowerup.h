#pragma once
// A race power-up carried in a car's inventory: Turbo pushes the car forward for ten seconds; Mine drops up to three
// explosive mines ahead of it, one per use, each live a second after it is thrown. Crates in the level carry them and
// hand them over through the inventory's pick-up; the racer lists them for the local player and starts one when its
// entry is tapped.

#include "Components/ObjectComponent_CheckpointRaceSettings.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"

class CObjectComponent_RacerPowerup : public CObjectComponent_InventoryItem
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr float TurboTime = 10.0f;
    static constexpr float TurboPush = 120.0f;
    static constexpr int TurboCharges = 1;
    static constexpr int MineCharges = 3;
    // How long a dropped mine stays harmless, and how it is thrown.
    static constexpr float MineArmTime = 1.0f;
    static constexpr float MineDropDistance = 100.0f;
    static constexpr float MineToss = 300.0f;

    explicit CObjectComponent_RacerPowerup(const CIndexedString& name);
    ~CObjectComponent_RacerPowerup() override;

    // The item's part, then "type" (kept when missing) and the children "UIScreen" and "WorldObject" with their
    // "resource" templates (an empty path is none).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A Mine use takes a charge.
    void OnEquip(CObjectComponent_Inventory& inventory) override;
    // The charges of a fresh power-up of the type.
    void OnPickUp(CObjectComponent_Inventory* inventory) override;
    bool IsEquipable() const override { return true; }
    // Turbo pushes and runs out; a dropped mine goes live. Either may take the power-up out of its inventory, which
    // ends it: nothing of it may be used after this returns.
    void UpdateEquipped(float dt) override;

    // Starts the boost (a running one is not extended) or drops a mine, then shows the power-up's screen.
    void ActivatePowerup();

    ERaceGamePowerup GetType() const { return Type; }
    void SetType(ERaceGamePowerup type) { Type = type; }
    int GetCharges() const { return Charges; }
    void SetCharges(int charges) { Charges = charges; }
    float GetEffectTimer() const { return EffectTimer; }
    CWorldObjectBase* GetDroppedObject() const { return DroppedObject.Get(); }
    CUIScreen* GetUIScreen() const { return UIScreen.Get(); }
    CResourceObject_ObjectTemplate* GetUIScreenTemplate() const { return UIScreenTemplate.Get(); }
    CResourceObject_ObjectTemplate* GetWorldObjectTemplate() const { return WorldObjectTemplate.Get(); }
    void SetUIScreenTemplate(CResourceObject_ObjectTemplate* screen);
    void SetWorldObjectTemplate(CResourceObject_ObjectTemplate* object);

private:
    // The world object of the inventory that holds the power-up.
    CWorldObjectBase* GetHolder() const;
    void DropMine(CWorldObjectBase& holder);
    // A mine going live below the height it was dropped from is put on whatever lies between.
    void LandMine(CWorldObjectBase& mine) const;
    void ShowUIScreen();
    void CloseUIScreen();

    ERaceGamePowerup Type = ERaceGamePowerup_Turbo;
    // Turbo: boost time left; Mine: time until the mine dropped last goes live.
    float EffectTimer = 0.0f;
    int Charges = 0;
    CSmartPointer<CResourceObject_ObjectTemplate> UIScreenTemplate;
    CSmartPointer<CResourceObject_ObjectTemplate> WorldObjectTemplate;
    CWeakPointer<CWorldObjectBase> DroppedObject;
    // The holder's height at the last drop.
    float DropHeight = 0.0f;
    // Made once from its template.
    CSmartPointer<CUIScreen> UIScreen;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_RacerPowerup)
