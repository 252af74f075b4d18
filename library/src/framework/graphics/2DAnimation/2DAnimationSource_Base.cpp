/*
 * Links a node to its tree; a null tree only clears the link and takes the node out of no set.
 */
#include "framework/graphics/2DAnimation/2DAnimationSource_Base.h"

#include "framework/graphics/2DAnimation/2DAnimationTree.h"

void C2DAnimationSource_Base::SetOwner(C2DAnimationTree* tree)
{
    Owner = tree;
    if (tree)
        tree->AddNode(*this);
}

C2DAnimationTree* C2DAnimationSource_Base::GetOwner() const
{
    return static_cast<C2DAnimationTree*>(Owner.Get());
}
