#pragma once
// A node of an animation blend tree. Each frame the tree advances its root node, then has it write the pose; inner
// nodes pass both calls on to their inputs. A plain base node is valid and does nothing. Nodes are read from XML as
// "object" elements. A node given a tree as owner joins the tree's node set, which keeps it alive and lets the tree
// find it by name.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"

class CAnimationBlendTree;
class CSkeletalMesh_Pose;
class CXmlElement;

class CAnimationSource_Base : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_Base(const CIndexedString& name) : CObjectBase(name) {}

    // pose: what to write, on entry a copy of the default pose or what earlier nodes left; defaultPose: the
    // skeleton's bind pose; previousPose: the pose of the last build; rootMotion: the owner's root-motion setting.
    virtual void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                           const CSkeletalMesh_Pose& previousPose, bool rootMotion)
    {
        (void)pose, (void)defaultPose, (void)previousPose, (void)rootMotion;
    }
    // dt in seconds.
    virtual void Update(float dt) { (void)dt; }
    // Records the tree and, for a tree, joins its node set.
    virtual void SetOwner(CAnimationBlendTree* tree);
    // Puts the node into input slot index; with grow, slots are added up to it. A leaf has no inputs.
    virtual void SetInputNode(unsigned int index, CAnimationSource_Base* node, bool grow)
    {
        (void)index, (void)node, (void)grow;
    }
    virtual unsigned int GetNumInputs() const { return 0; }
    // Null for an empty slot or an index outside the slots.
    virtual CAnimationSource_Base* GetConnectedInputNode(unsigned int index) const
    {
        (void)index;
        return nullptr;
    }

    // Null once the tree is gone.
    CAnimationBlendTree* GetOwner() const;

    // A new node of the element's "class" with the element read into it; null, after a log line, when the class is
    // unknown or no animation node, or when nodes nest deeper than a tree can sensibly hold.
    static CAnimationSource_Base* CreateNodeFromXML(const CXmlElement& element);
    // Writes the node as an "object" child of the element.
    static void WriteNodeToXML(CXmlElement& element, const CAnimationSource_Base& node, bool full);

private:
    // The tree, held as its object base so that this header need not know the tree.
    CWeakPointer<CObjectBase> Owner;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_Base)
