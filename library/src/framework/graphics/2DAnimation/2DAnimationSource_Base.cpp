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

void C2DAnimationSource_Base::GetInputNodes(std::vector<C2DAnimationSource_Base*>& inputs) const
{
    for (unsigned int i = 0, count = GetNumInputs(); i < count; ++i)
        if (C2DAnimationSource_Base* input = GetConnectedInputNode(i))
            inputs.push_back(input);
}
