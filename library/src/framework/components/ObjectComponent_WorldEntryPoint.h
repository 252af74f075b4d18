#pragma once
// A numbered place where players and carried objects enter a level.

#include "framework/core/ObjectComponentBase.h"
#include "framework/math/Vector.h"

class CObjectComponent_WorldEntryPoint : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_WorldEntryPoint(const CIndexedString& name) : CObjectComponentBase(name) {}

    // "EntryPoint" with "Index", "RelativeTranslation" and "CameraPosition".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // The owner's position plus the relative translation turned by the owner's rotation; zero without an owner.
    C3DVector GetEntryPosition() const;

    // A negative "Index" wraps to a large one, which is never taken as the default entry.
    unsigned int EntryIndex = 0;
    C3DVector RelativeTranslation;
    // Where a new player camera is placed, from the player's world object.
    C3DVector CameraPosition;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_WorldEntryPoint)
