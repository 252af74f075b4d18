#pragma once
// The hand-to-hand weapon: how hard a blow hits (a damage range) and what it sounds like. It sits on an item a
// character equips, or on the character itself; the melee attack action looks it up and strikes with it.

#include "framework/components/ObjectComponent_WeaponBase.h"

class CResourceObject_AudioData;
class CWorldObjectBase;

class CObjectComponent_Weapon : public CObjectComponent_WeaponBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Weapon(const CIndexedString& name);
    ~CObjectComponent_Weapon() override;

    // The weapon base's "UseAudioEffect", then "Damage" ("min", "max") and "ImpactAudioEffect" ("Resource").
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // "Weapon: <min> - <max>  Damage".
    void GetDebugText(std::vector<CString>& lines) const override;

    // The weapon of the item equipped in the owner's inventory slot, else the owner's own, else null.
    static CObjectComponent_Weapon* GetWeapon(CWorldObjectBase& owner, unsigned int slot);

    float MinDamage = 1.0f;
    float MaxDamage = 1.0f;
    CSmartPointer<CResourceObject_AudioData> ImpactSound;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Weapon)
