#pragma once
// The group that data files hold: the group base with its XML form ("MoveChildren" and a "Children" list of "Child"
// references).

#include "framework/worldobjects/WorldObject_GroupBase.h"

class CWorldObject_Group : public CWorldObject_GroupBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CWorldObject_Group(const CIndexedString& name) : CWorldObject_GroupBase(name) {}

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Only recomputes the bounds, once the level's references are fixed up; the components are not told.
    void PostSerialize() override;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObject_Group)
