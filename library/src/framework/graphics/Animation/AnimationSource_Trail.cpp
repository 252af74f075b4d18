/*
 * Moves a point in world space after its leader's point and hands it to the bone as an offset from
 * the owner. Update writes that offset into Translation, and the inherited BuildPose puts it into
 * the pose, so Update has to run first for a pose to show the new position. The Translation that
 * was loaded or set serves as the starting offset; a follower overwrites it from its first update
 * on.
 */
#include "framework/graphics/Animation/AnimationSource_Trail.h"

#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/io/XmlElement.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(CAnimationSource_Trail, &Class_CAnimationSource_SingleBoneControl)

void CAnimationSource_Trail::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_SingleBoneControl::ReadFromXML(element);
    const CString connectedTo = ConnectedTo;
    // The current values serve as defaults, so an absent attribute changes nothing.
    ConnectedTo = element.getStringAttribute("connected_to", connectedTo);
    const float length = element.getFloatAttribute("link_length", LinkLength);
    // A length that is no distance would carry the point off to infinity.
    if (std::isfinite(length) && length >= 0.0f)
        LinkLength = length;
    else
        CLogOutput::Printf("WARNING: trail node %s: link_length %f is no distance, kept %f\n",
                           GetName().GetString().c_str(), static_cast<double>(length), static_cast<double>(LinkLength));
}

void CAnimationSource_Trail::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_SingleBoneControl::WriteToXML(element, full);
    element.setAttribute(CString("connected_to"), ConnectedTo);
    element.setAttribute(CString("link_length"), LinkLength);
}

void CAnimationSource_Trail::Update(float)
{
    const CWorldObjectBase* owner = GetWorldObject();
    const CAnimationBlendTree* tree = GetOwner();
    if (!owner || !tree)
        return;
    const C3DVector origin = owner->GetPosition();
    // Runs on every update of a head, and again for a follower whose leader has gone. The point is
    // placed from Translation even in the update that finds the leader, so the following starts at
    // the configured offset.
    if (!Leader)
    {
        if (!ConnectedTo.empty())
            Leader = dynamic_cast<CAnimationSource_Trail*>(
                tree->GetAnimationNode(CIndexedString(ConnectedTo, CIndexedString::NoNumber)));
        TrailPosition = origin + Translation;
    }
    UseTranslation = true;
    UseRotation = false;
    UseScale = false;
    const CAnimationSource_Trail* leader = Leader.Get();
    // A head leaves before Translation is written, so its offset stays constant and its point
    // moves rigidly with the owner.
    if (!leader)
        return;
    const C3DVector lead = leader->GetTrailPosition();
    const C3DVector d = TrailPosition - lead;
    const float distance2 = d.GetMagnitudeSquared();
    const float near = 0.8f * LinkLength;
    // Squared lengths avoid a root. With a link length of 100 the point rests between 80 and 100
    // units from the leader. At 200 it aims for 90 and moves to 145, then with a still leader to
    // 117.5, 103.75 and 96.875, where it stops.
    if (distance2 > LinkLength * LinkLength || distance2 < near * near)
    {
        // Halfway toward the point at 0.9 link lengths from the leader, along the line to it.
        const C3DVector wanted = lead + d.GetUnitOrZero() * (0.9f * LinkLength);
        TrailPosition += (wanted - TrailPosition) * 0.5f;
    }
    // Needed even when the point did not move: the owner may have, and the offset must then change
    // to keep the point in place in the world.
    Translation = TrailPosition - origin;
}
