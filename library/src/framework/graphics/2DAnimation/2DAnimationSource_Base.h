#pragma once
// A node of a 2D animation tree. Each frame the tree advances its root node, then has it build the pose; inner nodes
// pass both calls on to their inputs. A plain base node is valid and does nothing. Nodes are read from XML as
// "object" elements. A node given a tree as owner joins the tree's node set, which keeps it alive and lets the tree
// find it by name.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"

class C2DAnimationPose;
class C2DAnimationTree;
class CXmlElement;

class C2DAnimationSource_Base : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_Base(const CIndexedString& name) : CObjectBase(name) {}

    // dt in seconds.
    virtual void Update(float dt) { (void)dt; }
    // Writes what the node shows into the pose; a node with nothing to show leaves it.
    virtual void BuildPose(C2DAnimationPose& pose) { (void)pose; }
    // Records the tree and, for a tree, joins its node set.
    virtual void SetOwner(C2DAnimationTree* tree);
    // Puts the node into input slot index; with grow, slots are added up to it. A leaf has no inputs.
    virtual void SetInputNode(unsigned int index, C2DAnimationSource_Base* node, bool grow)
    {
        (void)index, (void)node, (void)grow;
    }
    virtual unsigned int GetNumInputs() const { return 0; }
    // Null for an empty slot or an index outside the slots.
    virtual C2DAnimationSource_Base* GetConnectedInputNode(unsigned int index) const
    {
        (void)index;
        return nullptr;
    }

    // Null once the tree is gone.
    C2DAnimationTree* GetOwner() const;

private:
    // The tree, held as its object base so that this header need not know the tree.
    CWeakPointer<CObjectBase> Owner;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_Base)
