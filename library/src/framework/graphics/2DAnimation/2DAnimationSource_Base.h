#pragma once
// A node of a 2D animation tree. Each frame the tree advances its root node, then has it build the pose; inner nodes
// pass both calls on to their inputs. A plain base node is valid and does nothing. Nodes are read from XML as
// "object" elements, inputs as "object" children of their node.

#include "framework/core/ObjectBase.h"

#include <vector>

class C2DAnimationPose;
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
    // The node's inputs, in order (none for a leaf).
    virtual void GetInputNodes(std::vector<C2DAnimationSource_Base*>& inputs) const { (void)inputs; }
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_Base)
