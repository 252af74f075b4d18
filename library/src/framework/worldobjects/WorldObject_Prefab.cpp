/*
 * Creates a group's children from XML, keeps them posed relative to the group and hands them to
 * the world the group joins. The child list, ChildOffsets and ChildRotations run in parallel by
 * index, but the two placement lists may lag behind, so code that indexes them grows them first or
 * falls back to defaults. A child made while reading is also kept in HeldChildren, which Activate
 * gives up once the world has taken the child. All posing goes through SetPosition, so a changed
 * offset or rotation shows only after the next call to it.
 */
#include "framework/worldobjects/WorldObject_Prefab.h"

#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/World.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

namespace
{
const CQuaternion IdentityRotation(0.0f, 0.0f, 0.0f, 1.0f);
} // namespace

CWorldObject_Prefab::~CWorldObject_Prefab() = default;

// Only ever grows: a smaller count leaves both lists alone. With two entries and a count of 5,
// entries 2 to 4 get the defaults and the first two keep their values.
void CWorldObject_Prefab::GrowPlacements(size_t count)
{
    if (ChildOffsets.size() < count)
        ChildOffsets.resize(count, C3DVector(0.0f, 0.0f, 0.0f));
    if (ChildRotations.size() < count)
        ChildRotations.resize(count, IdentityRotation);
}

void CWorldObject_Prefab::OnChildEntryInserted(size_t index)
{
    // The insert position must lie within the list. Inserting at 4 into a list of two first pads
    // it to four, and the new entry then lands at index 4.
    GrowPlacements(index);
    ChildOffsets.insert(ChildOffsets.begin() + static_cast<std::ptrdiff_t>(index), C3DVector(0.0f, 0.0f, 0.0f));
    ChildRotations.insert(ChildRotations.begin() + static_cast<std::ptrdiff_t>(index), IdentityRotation);
}

void CWorldObject_Prefab::OnChildEntryErased(size_t index)
{
    // A list may be shorter than the group; an entry that never got a placement has nothing to
    // erase, and erasing past the end would be undefined.
    if (index < ChildOffsets.size())
        ChildOffsets.erase(ChildOffsets.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < ChildRotations.size())
        ChildRotations.erase(ChildRotations.begin() + static_cast<std::ptrdiff_t>(index));
}

void CWorldObject_Prefab::SetChildOffset(unsigned int index, const C3DVector& offset)
{
    // Widened before the addition, so where size_t is the larger type the highest unsigned index
    // does not wrap to a count of 0.
    GrowPlacements(static_cast<size_t>(index) + 1);
    ChildOffsets[index] = offset;
}

void CWorldObject_Prefab::SetChildRotation(unsigned int index, const CQuaternion& rotation)
{
    GrowPlacements(static_cast<size_t>(index) + 1);
    ChildRotations[index] = rotation;
}

void CWorldObject_Prefab::SetPosition(const C3DVector& position)
{
    CWorldObject_GroupBase::SetPosition(position);
    // Gives every child an entry in both lists, so the loop below can index them unchecked.
    GrowPlacements(Children.size());
    const C3DVector& origin = GetPosition();
    const CQuaternion& q = GetRotation();
    const C3DVector axis(q.X, q.Y, q.Z);
    for (size_t i = 0; i < Children.size(); ++i)
    {
        CWorldObjectBase* child = Children[i].Get();
        if (!child)
            continue;
        const C3DVector& v = ChildOffsets[i];
        // Turns the offset by the quaternion without building a matrix; | is the dot product and ^
        // the cross product. The rotation must be of unit length, or the offset is scaled too. For
        // a quarter turn about Z, W and axis.Z are both about 0.707: offset (10, 0, 0) loses the
        // first two terms, and the cross product (0, 7.07, 0) times 1.414 gives (0, 10, 0).
        const C3DVector turned = v * (q.W * q.W - (axis | axis)) + axis * (2.0f * (axis | v)) + (axis ^ v) * (2.0f * q.W);
        child->SetPosition(origin + turned);
        // Quaternion products do not commute: the prefab's rotation has to stay on the left of the
        // child's own.
        child->SetRotation(q * ChildRotations[i]);
    }
}

// Finds the hold by the child's address and drops that one reference. A child that was not created
// by reading has no hold, and the call then does nothing.
void CWorldObject_Prefab::ReleaseHold(const CWorldObjectBase& child)
{
    for (size_t i = 0; i < HeldChildren.size(); ++i)
    {
        if (HeldChildren[i].Get() != &child)
            continue;
        HeldChildren.erase(HeldChildren.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void CWorldObject_Prefab::Activate()
{
    CWorldObject_GroupBase::Activate();
    CWorld* world = GetWorld();
    if (!world)
        return;
    // By index with the count read again: a child's activation may change the group.
    for (size_t i = 0; i < Children.size(); ++i)
    {
        CWorldObjectBase* child = Children[i].Get();
        // A child already in a world stays where it is, so activating the prefab again adds nothing twice.
        if (!child || child->GetWorld())
            continue;
        // The world takes the child before the hold goes. In the other order the prefab could drop
        // the last reference and destroy the child it is about to add.
        world->AddObject(*child, true);
        ReleaseHold(*child);
    }
}

void CWorldObject_Prefab::OnRemoveFromWorld()
{
    CWorldObject_GroupBase::OnRemoveFromWorld();
    CWorld* world = GetWorld();
    if (!world)
        return;
    // Size and entry are read afresh on each pass, because a removal may change the group while
    // the loop runs.
    for (size_t i = 0; i < Children.size(); ++i)
        if (CWorldObjectBase* child = Children[i].Get())
            world->RemoveObject(*child, true, false);
}

void CWorldObject_Prefab::ReadChildElement(CXmlElement& element, size_t index)
{
    // Resizing the child list directly does not pass through OnChildEntryInserted, so the
    // placements are grown here as well. Index 3 in an empty group makes four entries; 0 to 2 stay
    // null and are skipped by the loops over the children.
    if (Children.size() <= index)
    {
        Children.resize(index + 1);
        GrowPlacements(index + 1);
    }
    // An entry that already has a child is read into again rather than replaced, so a later
    // element with the same index updates the existing object and its class attribute is ignored.
    if (!Children[index].Get())
    {
        const CString className = element.getStringAttribute("class", CString::EmptyString);
        CObjectBase* created = CClass::GetClassManager()->CreateClassFromName(className);
        if (!created)
            return;
        auto* child = dynamic_cast<CWorldObjectBase*>(created);
        if (!child)
        {
            // Nothing else would ever free it.
            CLogOutput::OutputString(CString("ERROR: prefab child class '") + className + "' is not a world object\n");
            delete created;
            return;
        }
        Children[index] = CSerializableSmartPointer<CWorldObjectBase>(child);
        HeldChildren.emplace_back(child);
    }
    CWorldObjectBase& child = *Children[index].Get();
    // The child keeps the name its factory or template gives it.
    element.removeAttribute(CString("name"));
    child.ReadFromXML(element);
    child.SetTransient(true);
    // The placement elements sit among the child's own data. One that is missing leaves the stored
    // value as it was, which for a new entry is the zero offset or the identity rotation.
    for (const CXmlElement* item = element.getFirstChild(); item; item = item->getNextElement())
    {
        if (item->hasTagName("OwnerPositionOffset"))
            CXmlUtil::ReadXML3DVector(ChildOffsets[index], *item);
        else if (item->hasTagName("OwnerRotationOffset"))
            CXmlUtil::ReadXMLRotation(ChildRotations[index], *item);
    }
}

void CWorldObject_Prefab::ReadFromXML(const CXmlElement& element)
{
    CWorldObject_GroupBase::ReadFromXML(element);
    int index = 0;
    for (CXmlElement* list = element.getFirstChild(); list; list = list->getNextElement())
    {
        if (list->isTextElement() || !list->hasTagName("children"))
            continue;
        for (CXmlElement* item = list->getFirstChild(); item; item = item->getNextElement())
        {
            if (item->isTextElement() || !item->hasTagName("object"))
                continue;
            index = item->getIntAttribute("index", index);
            if (index < 0)
                continue;
            if (index >= MaxChildIndex)
            {
                CLogOutput::OutputString(
                    CString::Printf("WARNING: prefab child index %d is beyond the limit of %d, the child is skipped\n",
                                    index, MaxChildIndex));
                continue;
            }
            ReadChildElement(*item, static_cast<size_t>(index));
        }
        // Setting the position to its current value leaves the prefab in place but poses every
        // child with the offsets and rotations just read.
        SetPosition(GetPosition());
    }
}

void CWorldObject_Prefab::WriteToXML(CXmlElement& element, bool full) const
{
    CWorldObject_GroupBase::WriteToXML(element, full);
    CXmlElement* list = new CXmlElement(CString("children"));
    element.addChildElement(list);
    const bool fromTemplate = !GetTemplateName().empty();
    for (size_t i = 0; i < Children.size(); ++i)
    {
        const CWorldObjectBase* child = Children[i].Get();
        if (!child)
            continue;
        CXmlElement* item = child->CreateObjectXMLElement(CString("object"), full);
        if (!item)
            continue;
        if (fromTemplate)
            item->removeAttribute(CString("template"));
        list->addChildElement(item);
        // Empty entries are not written, so the index keeps the gaps: children at 0 and 2 return
        // to 0 and 2 when read.
        item->setAttribute(CString("index"), static_cast<int>(i));
        // This method is const and cannot grow the lists, so an entry without a placement is
        // written with the same defaults GrowPlacements would give it.
        CXmlUtil::WriteXML3DVector(*item, i < ChildOffsets.size() ? ChildOffsets[i] : C3DVector(0.0f, 0.0f, 0.0f),
                                   true, CString("OwnerPositionOffset"));
        CXmlUtil::WriteXMLRotation(*item, (i < ChildRotations.size() ? ChildRotations[i] : IdentityRotation).ToEuler(),
                                   true, CString("OwnerRotationOffset"));
    }
}
