#pragma once
// The side an object belongs to. Another object counts as its enemy when both have a faction, the other's
// can-be-enemy flag is set and the names differ (byte for byte).

#include "framework/core/BaseString.h"
#include "framework/core/ObjectComponentBase.h"

class CWorldObjectBase;

class CObjectComponent_Faction : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Faction(const CIndexedString& name) : CObjectComponentBase(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Whether other counts as an enemy of object by the rule above; objects without a faction never do.
    static bool IsEnemy(const CWorldObjectBase& object, const CWorldObjectBase& other);

    CString Faction;
    bool CanBeEnemy = true;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Faction)
