/*
 * Joins the shared tree player to the object base: loading and saving handle the base's data
 * first, then the nodes.
 */
#include "framework/graphics/2DAnimation/2DAnimationTree.h"

#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

C2DAnimationTree::C2DAnimationTree(const CIndexedString& name)
    : CObjectBase(name), C2DAnimationTreePlayer(Class_CResourceObject_2DAnimationSet)
{
}

C2DAnimationTree::~C2DAnimationTree()
{
    // Done in the destructor body, while the player base and its members still exist for the
    // clearing to work on.
    ClearTree();
}

void C2DAnimationTree::BuildPose(C2DAnimationPose& pose)
{
    if (const CSmartPointer<C2DAnimationSource_Base> root = RootNode)
        root->BuildPose(pose);
}

void C2DAnimationTree::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    ReadRootNodesFromXML(element);
}

void C2DAnimationTree::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    // A tree without a root writes no node element.
    if (RootNode)
        WriteAnimationNodeToXML(element, *RootNode, full);
}
