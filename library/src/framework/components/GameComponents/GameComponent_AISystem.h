#pragma once
// Holds a game-wide set of AI properties from the game description. No per-frame work; scripts holding the
// component reach the properties through the generic object-property functions.

#include "framework/core/PropertyOwner.h"
#include "framework/game/GameComponent.h"

class CGameComponent_AISystem : public CGameComponent, public CPropertyOwner
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_AISystem(const CIndexedString& name) : CGameComponent(name) {}

    // Every "Properties" child in turn: a later one adds to and replaces entries of an earlier one.
    void ReadFromXML(const CXmlElement& element) override;
    // Always one "Properties" child, empty when the set is.
    void WriteToXML(CXmlElement& element, bool full) const override;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_AISystem)
