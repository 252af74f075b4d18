#pragma once
// A node of an animation blend tree. Each frame the tree advances its root node, then has it write the pose; inner
// nodes pass both calls on to their inputs. A plain base node is valid and does nothing. Nodes are read from XML as
// "object" elements, inputs as "object" children of their node.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CSkeletalMesh_Pose;
class CXmlElement;

class CAnimationSource_Base : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_Base(const CIndexedString& name) : CObjectBase(name) {}

    // pose: what to write, on entry the default pose; defaultPose: the skeleton's bind pose; previousPose: the pose of
    // the last build; rootMotion: the owner's root-motion setting.
    virtual void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                           const CSkeletalMesh_Pose& previousPose, bool rootMotion)
    {
        (void)pose, (void)defaultPose, (void)previousPose, (void)rootMotion;
    }
    // dt in seconds.
    virtual void Update(float dt) { (void)dt; }
    // The node's inputs, in order (none for a leaf).
    virtual void GetInputNodes(std::vector<CAnimationSource_Base*>& inputs) const { (void)inputs; }

    // A new node of the element's "class" with the element read into it; null, after a log line, when the class is
    // unknown or no animation node, or when nodes nest deeper than a tree can sensibly hold.
    static CAnimationSource_Base* CreateNodeFromXML(const CXmlElement& element);
    // Writes the node as an "object" child of the element.
    static void WriteNodeToXML(CXmlElement& element, const CAnimationSource_Base& node, bool full);
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_Base)
