#pragma once
// A group that owns the description of its children: its element holds the children's own object elements, each at a
// fixed offset and rotation relative to the prefab. Reading creates and places them; moving the prefab places them
// again in its turned frame.

#include "framework/worldobjects/WorldObject_GroupBase.h"

#include <vector>

class CWorldObject_Prefab : public CWorldObject_GroupBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CWorldObject_Prefab(const CIndexedString& name) : CWorldObject_GroupBase(name) {}
    // Releases the children read but never taken by a world.
    ~CWorldObject_Prefab() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // The group's move, then every child placed at its offset turned by the prefab's rotation.
    void SetPosition(const C3DVector& position) override;
    // The object's activation, then every child that is in no world yet joins the prefab's world, activated; the world
    // holds it from then on.
    void Activate() override;
    // The object's own step, then every child leaves the prefab's world at once (normally destroying it).
    void OnRemoveFromWorld() override;

    // Both lists grow together to reach the index; the child moves at the next SetPosition.
    void SetChildOffset(unsigned int index, const C3DVector& offset);
    void SetChildRotation(unsigned int index, const CQuaternion& rotation);
    const std::vector<C3DVector>& GetChildOffsets() const { return ChildOffsets; }
    const std::vector<CQuaternion>& GetChildRotations() const { return ChildRotations; }

    // An "index" at or beyond this is refused: it would grow three lists without bound.
    static const int MaxChildIndex = 1 << 16;

protected:
    void OnChildEntryInserted(size_t index) override;
    void OnChildEntryErased(size_t index) override;

    // Grows both lists (zero offsets, identity rotations) to at least count entries.
    void GrowPlacements(size_t count);
    // One "object" element of a "children" list read into entry index.
    void ReadChildElement(CXmlElement& element, size_t index);

    std::vector<C3DVector> ChildOffsets;
    std::vector<CQuaternion> ChildRotations;
    // Children created while reading, held until a world takes them.
    std::vector<CSmartPointer<CWorldObjectBase>> HeldChildren;

private:
    void ReleaseHold(const CWorldObjectBase& child);
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObject_Prefab)
