/*
 * Mixes the poses of a node's inputs by weight, and adds a variant that fades the weights towards
 * one chosen input. Update runs first in a frame: the variant moves its weights there, then the
 * inputs advance. BuildPose afterwards turns the weights into shares of their sum and adds up the
 * inputs' bones. Slot growth, ownership and the XML walk go through CAnimationInputSlots, while
 * the weights are kept here beside the slots.
 */
#include "framework/graphics/Animation/AnimationSource_BlendList.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/Animation/AnimationInputSlots.h"
#include "framework/graphics/Animation/AnimationSource_SingleActiveBlendList.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

CAnimationSource_BlendList::CAnimationSource_BlendList(const CIndexedString& name) : CAnimationSource_Base(name)
{
    AddInput();
    AddInput();
}

// [SECTION] Inputs

void CAnimationSource_BlendList::AddInput()
{
    // Both arrays must grow together, since a slot and its weight are matched by index alone.
    Inputs.emplace_back();
    InputWeights.push_back(0.0f);
}

void CAnimationSource_BlendList::SetInputNode(unsigned int index, CAnimationSource_Base* node, bool grow)
{
    CAnimationInputSlots::SetInputNode(*this, Inputs, index, node, grow);
}

CAnimationSource_Base* CAnimationSource_BlendList::GetConnectedInputNode(unsigned int index) const
{
    return CAnimationInputSlots::GetConnected(Inputs, index,
                                              "library/src/framework/graphics/Animation/AnimationSource_BlendList");
}

void CAnimationSource_BlendList::SetInputWeight(unsigned int index, float weight)
{
    if (index >= InputWeights.size())
        return;
    // Not a number counts as none.
    InputWeights[index] = weight > 1.0f ? 1.0f : (weight > 0.0f ? weight : 0.0f);
}

void CAnimationSource_BlendList::SetOwner(CAnimationBlendTree* tree)
{
    CAnimationSource_Base::SetOwner(tree);
    CAnimationInputSlots::SetOwner(Inputs, tree);
}

void CAnimationSource_BlendList::Update(float dt)
{
    CAnimationInputSlots::Update(Inputs, *this, dt);
}

// [SECTION] Pose

void CAnimationSource_BlendList::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                                           const CSkeletalMesh_Pose& previousPose, bool rootMotion)
{
    if (SimpleCombine)
    {
        // Weights play no part here: each input writes into the same pose and so sees what the
        // inputs before it left. The smart pointer keeps the input alive while it builds.
        for (size_t i = 0; i < Inputs.size(); ++i)
            if (const CSmartPointer<CAnimationSource_Base> input = Inputs[i])
                input->BuildPose(pose, defaultPose, previousPose, rootMotion);
        return;
    }
    float total = 0.0f;
    for (const float weight : InputWeights)
        total += weight;
    const int bones = pose.GetNumBones();
    // Inputs build into this copy because pose itself gathers the weighted sum.
    WorkPose = pose;
    bool first = true;
    for (size_t i = 0; i < Inputs.size() && i < InputWeights.size(); ++i)
    {
        const CSmartPointer<CAnimationSource_Base> input = Inputs[i];
        // Passing this test also means total is above the threshold, so the division below cannot
        // be by zero.
        if (!input || InputWeights[i] <= WeightThreshold)
            continue;
        input->BuildPose(WorkPose, defaultPose, previousPose, rootMotion);
        // The weight as a share of the sum: weights 1 and 0.5 give a total of 1.5 and shares of
        // about 0.67 and 0.33.
        const float f = (1.0f / total) * InputWeights[i];
        // An input may leave the work pose with another bone count, so only bones present in both
        // are blended.
        const int count = std::min(bones, WorkPose.GetNumBones());
        if (count < 1)
        {
            first = false;
            continue;
        }
        // The bones lie in one array per pose: found once, then blended under one hold of the pose's lock rather
        // than a lock per bone. The work pose is this node's own.
        const CSkeletalMesh_Bone* sources = WorkPose.GetBoneData(0);
        CSkeletalMesh_Bone* targets = pose.GetBoneData(0);
        const CThreadCriticalSection::CScopedLock hold(pose.GetCriticalSection());
        for (int b = 0; b < count; ++b)
        {
            const CSkeletalMesh_Bone* source = &sources[b];
            CSkeletalMesh_Bone* target = &targets[b];
            // The first built input overwrites what pose held on entry, and later ones add to it.
            // Its rotation is taken whole, because a quaternion scaled by f would not be a smaller
            // turn.
            if (first)
            {
                target->Translation = source->Translation * f;
                target->Rotation = source->Rotation;
                target->Scale = source->Scale * f;
            }
            else
            {
                target->Translation += source->Translation * f;
                target->Scale += source->Scale * f;
                // With two inputs of shares 0.75 and 0.25 this turns a quarter of the way from the
                // first rotation to the second.
                target->Rotation = CQuaternion::Slerp(target->Rotation, source->Rotation, f);
            }
        }
        first = false;
    }
}

// [SECTION] XML

void CAnimationSource_BlendList::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_Base::ReadFromXML(element);
    SimpleCombine = element.getBoolAttribute("SimpleCombine", SimpleCombine);
    CAnimationInputSlots::ReadFromXML<CAnimationSource_Base>(
        element, *this, [this](unsigned int index, const CXmlElement& input, CAnimationSource_Base* node) {
            // The slot has to exist before its weight is set, as SetInputWeight ignores an index
            // beyond the slots.
            SetInputNode(index, node, true);
            // A connected input without the attribute weighs 1, unlike a fresh slot, which weighs
            // 0.
            SetInputWeight(index, input.getFloatAttribute("weight", 1.0f));
        });
}

void CAnimationSource_BlendList::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_Base::WriteToXML(element, full);
    element.setAttribute(CString("SimpleCombine"), SimpleCombine);
    CAnimationInputSlots::WriteToXML(element, Inputs, full, [this](unsigned int index, CXmlElement& input) {
        input.setAttribute(CString("weight"), GetInputWeight(index));
    });
}

// [SECTION] Single active input

void CAnimationSource_SingleActiveBlendList::SetActiveInput(int index)
{
    // As unsigned, a negative index becomes huge and fails the test, so -1 leaves the current
    // choice in place.
    if (static_cast<unsigned int>(index) < GetNumInputs())
        ActiveInput = index;
}

void CAnimationSource_SingleActiveBlendList::SetBlendTime(float seconds)
{
    BlendTime = seconds;
    RQAssert(BlendTime >= 0.0f, "BlendTime>=0.f", "library/src/framework/graphics/Animation/AnimationSource_BlendList",
             __LINE__, "Assert!");
}

void CAnimationSource_SingleActiveBlendList::Update(float dt)
{
    // BlendTime is the length of a full fade: at 0.2 s and a dt of 0.05 s the step is 0.25, so
    // four updates go from 0 to 1. For a BlendTime of 0 the step is not used, as the branches
    // below set the weight directly.
    const float step = (1.0f / BlendTime) * dt;
    for (size_t i = 0; i < Inputs.size() && i < InputWeights.size(); ++i)
    {
        if (!Inputs[i])
            continue;
        float& weight = InputWeights[i];
        // The chosen input rises by the same step as the others fall, so a plain swap between two
        // inputs passes through pairs such as 0.25 and 0.75.
        if (static_cast<int>(i) == ActiveInput)
        {
            if (BlendTime == 0.0f)
                weight = 1.0f;
            else if (weight < 1.0f)
                weight = std::min(weight + step, 1.0f);
        }
        else
        {
            if (BlendTime == 0.0f)
                weight = 0.0f;
            else if (weight > 0.0f)
                weight = std::max(weight - step, 0.0f);
        }
        RQAssert(weight >= 0.0f && weight < 1.01f, "InputWeights[i]>=0.f && InputWeights[i]<1.01f",
                 "library/src/framework/graphics/Animation/AnimationSource_BlendList", __LINE__, "Assert!");
    }
    // Inputs of weight 0 are advanced too, so their animations keep running while unseen.
    CAnimationSource_BlendList::Update(dt);
}

void CAnimationSource_SingleActiveBlendList::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                                                       const CSkeletalMesh_Pose& previousPose, bool rootMotion)
{
    // With practically no fade time the active input writes straight into pose, which spares the
    // work copy and the blending; the weights are not consulted then.
    if (BlendTime > WeightThreshold)
    {
        CAnimationSource_BlendList::BuildPose(pose, defaultPose, previousPose, rootMotion);
        return;
    }
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // no valid or connected input the pose stays as it came.
    if (ActiveInput >= 0 && static_cast<size_t>(ActiveInput) < Inputs.size())
        if (const CSmartPointer<CAnimationSource_Base> input = Inputs[static_cast<size_t>(ActiveInput)])
            input->BuildPose(pose, defaultPose, previousPose, rootMotion);
}
