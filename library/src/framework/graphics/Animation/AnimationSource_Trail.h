#pragma once
// Makes bones trail behind each other like the links of a tail: each trail node keeps a world position that follows
// the trail node it is connected to ("connected_to", a node name in the same tree) at a link length ("link_length",
// default 100), and gives its bone that position as an offset from the owner. A node with no leader (no name, or one
// that names no trail node) is the head: it stays at the owner's position plus its Translation. The offset is in
// world axes and used as the bone's local translation, so it is exact only for a bone whose parent frame sits at the
// owner unrotated. A follower reads its leader's position as the leader last left it, so a chain updated head first
// moves within one frame. Translation on and rotation and scale off are forced on every update.

#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSource_SingleBoneControl.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"
#include "framework/math/Vector.h"

class CAnimationSource_Trail : public CAnimationSource_SingleBoneControl, public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_Trail(const CIndexedString& name) : CAnimationSource_SingleBoneControl(name) {}

    // The single-bone control's XML, then the attributes "connected_to" and "link_length".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Moves the trail point and sets Translation from it; skipped while the node has no owner object or no tree.
    void Update(float dt) override;

    const C3DVector& GetTrailPosition() const { return TrailPosition; }
    // The leader is looked up by this name until found, then kept while it lives.
    void SetConnectedTo(const CString& name) { ConnectedTo = name; }
    const CString& GetConnectedTo() const { return ConnectedTo; }
    void SetLinkLength(float length) { LinkLength = length; }
    float GetLinkLength() const { return LinkLength; }
    // Null for a head.
    CAnimationSource_Trail* GetLeader() const { return Leader.Get(); }

private:
    // World position of this trail point.
    C3DVector TrailPosition;
    CWeakPointer<CAnimationSource_Trail> Leader;
    CString ConnectedTo;
    // Wanted distance to the leader, world units.
    float LinkLength = 100.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_Trail)
