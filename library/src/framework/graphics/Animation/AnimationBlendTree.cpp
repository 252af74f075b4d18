#include "framework/graphics/Animation/AnimationBlendTree.h"

#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Animation/AnimationSetStackListener.h"
#include "framework/graphics/Animation/AnimationSource_SingleActiveBlendList.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

// The class record is built by the central registration unit.

CAnimationBlendTree::CAnimationBlendTree(const CIndexedString& name) : CObjectBase(name) {}

CAnimationBlendTree::~CAnimationBlendTree()
{
    ClearTree();
}

// [SECTION] Structure

void CAnimationBlendTree::SetRootNode(CAnimationSource_Base* node)
{
    if (node == RootNode.Get())
        return;
    // Held until it has joined: the old root may hold the new one.
    const CSmartPointer<CAnimationSource_Base> held(node);
    if (CAnimationSource_Base* old = RootNode.Get())
        RemoveNode(*old);
    RootNode = node;
    if (node)
        node->SetOwner(this);
}

void CAnimationBlendTree::AddNode(CAnimationSource_Base& node)
{
    Nodes.emplace(&node, CSmartPointer<CAnimationSource_Base>(&node));
}

void CAnimationBlendTree::RemoveNode(CAnimationSource_Base& node)
{
    const auto found = Nodes.find(&node);
    if (found == Nodes.end())
        return;
    // Released after it left the set: its destruction may reach back into the tree.
    const CSmartPointer<CAnimationSource_Base> held = found->second;
    Nodes.erase(found);
}

CAnimationSource_Base* CAnimationBlendTree::GetAnimationNode(const CIndexedString& name) const
{
    for (const auto& node : Nodes)
        if (node.second && node.second->GetName() == name)
            return node.second.Get();
    return nullptr;
}

void CAnimationBlendTree::ClearTree()
{
    if (CAnimationSource_Sequence* node = DefaultSequenceNode.Get())
        node->UnRegisterAnimationEventListener(this);
    // Let go of, not destroyed outright: the root may be updating further up the stack (a listener clears the tree
    // while told of an event), and whoever is running it holds it until it returns.
    const CSmartPointer<CAnimationSource_Base> root = RootNode;
    RootNode = nullptr;
    DefaultSequenceNode = nullptr;
    DefaultSequenceBlenderNode = nullptr;
    std::map<const CAnimationSource_Base*, CSmartPointer<CAnimationSource_Base>> nodes;
    nodes.swap(Nodes);
}

void CAnimationBlendTree::SetDefaultSequenceNode(CAnimationSource_Sequence* node)
{
    if (node == DefaultSequenceNode.Get())
        return;
    if (CAnimationSource_Sequence* old = DefaultSequenceNode.Get())
        old->UnRegisterAnimationEventListener(this);
    if (node)
        node->RegisterAnimationEventListener(this);
    DefaultSequenceNode = node;
}

std::vector<CSmartPointer<CAnimationSource_Base>> CAnimationBlendTree::CopyNodes() const
{
    std::vector<CSmartPointer<CAnimationSource_Base>> nodes;
    nodes.reserve(Nodes.size());
    for (const auto& node : Nodes)
        nodes.push_back(node.second);
    return nodes;
}

void CAnimationBlendTree::WireToWorldObject(CWorldObjectBase* object)
{
    WireAnimationTreeToWorldObject<CAnimationSource_Sequence, CAnimationSource_BlendList>(*this, CopyNodes(), object);
}

void CAnimationBlendTree::SetDefaultPose(const CSkeletalMesh_Pose* pose)
{
    if (pose && pose != DefaultPose)
        for (unsigned int i = 0; i < AnimationSetStack.GetNumAnimationSets(); ++i)
            AnimationSetStack.GetAnimationSet(i)->SetupForSkeleton(*pose);
    DefaultPose = pose;
}

void CAnimationBlendTree::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    ReadAnimationRootsFromXML<CAnimationSource_Base>(*this, element);
}

void CAnimationBlendTree::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    if (RootNode)
        WriteAnimationNodeToXML(element, *RootNode, full);
}

// [SECTION] Animation sets

void CAnimationBlendTree::AddAnimationSet(CResourceObject_AnimationSet& set)
{
    if (AnimationSetStack.ContainsAnimationSet(set))
        return;
    AnimationSetStack.AddAnimationSet(set);
    if (DefaultPose)
        set.SetupForSkeleton(*DefaultPose);
    NotifySetStackChanged();
}

void CAnimationBlendTree::RemoveAnimationSet(CResourceObject_AnimationSet& set)
{
    if (!AnimationSetStack.ContainsAnimationSet(set))
        return;
    // Held while the nodes let go of its sequences.
    const CSmartPointer<CResourceObject_AnimationSet> held(&set);
    AnimationSetStack.RemoveAnimationSet(set);
    NotifySetStackChanged();
}

void CAnimationBlendTree::AddAnimationSet(const CFile& file)
{
    if (auto* set = dynamic_cast<CResourceObject_AnimationSet*>(
            CResourceObject::ResourceManager.GetResource(file, Class_CResourceObject_AnimationSet, true)))
        AddAnimationSet(*set);
}

void CAnimationBlendTree::RemoveAnimationSet(const CFile& file)
{
    if (auto* set = dynamic_cast<CResourceObject_AnimationSet*>(
            CResourceObject::ResourceManager.GetResource(file, Class_CResourceObject_AnimationSet, false)))
        RemoveAnimationSet(*set);
}

void CAnimationBlendTree::NotifySetStackChanged()
{
    // A copy: a node looking its sequence up must not disturb the walk.
    for (const CSmartPointer<CAnimationSource_Base>& node : CopyNodes())
        if (auto* listener = dynamic_cast<CAnimationSetStackListener*>(node.Get()))
            listener->OnAnimationSetStackChanged();
}

// [SECTION] Frame

void CAnimationBlendTree::Update(float dt)
{
    // Held: a listener told of an event may clear the tree.
    if (const CSmartPointer<CAnimationSource_Base> root = RootNode)
        root->Update(dt);
}

void CAnimationBlendTree::BuildPose(CSkeletalMesh_Pose& pose, bool rootMotion)
{
    const CSmartPointer<CAnimationSource_Base> root = RootNode;
    if (!root || !DefaultPose)
        return;
    WorkPose = *DefaultPose;
    root->BuildPose(WorkPose, *DefaultPose, pose, rootMotion);
    pose = WorkPose;
    pose.CalculateMatrices();
}

// [SECTION] Playing sequences

bool CAnimationBlendTree::PlayAnimSequence(CAnimationSequence& sequence, bool loop, float blendTime,
                                           float customEventTime)
{
    CAnimationSource_Sequence* node = DefaultSequenceNode.Get();
    if (!node)
        return true;
    // The begin event may end this tree or the node.
    const CWeakPointer<CAnimationBlendTree> self(this);
    const CWeakPointer<CAnimationSource_Sequence> held(node);
    node->SetLooping(loop);
    node->Pause();
    node->SetAnimationSequence(&sequence);
    node->Rewind();
    node->Play();
    if (!self.Get() || !held.Get())
        return true;
    node->SetCustomAnimEventTime(sequence.GetTotalLength() - (customEventTime >= 0.0f ? customEventTime : blendTime));
    CAnimationSource_BlendList* blender = DefaultSequenceBlenderNode.Get();
    if (blender && blender->GetNumInputs() > 1)
    {
        if (auto* single = dynamic_cast<CAnimationSource_SingleActiveBlendList*>(blender))
        {
            single->SetActiveInput(1);
            single->SetBlendTime(blendTime);
        }
        else
            blender->SetInputWeight(1, 1.0f);
    }
    return true;
}

bool CAnimationBlendTree::PlayAnimSequence(const CString& name, bool loop, float blendTime, float customEventTime)
{
    CAnimationSequence* sequence = FindSequence(CIndexedString(name, CIndexedString::NoNumber));
    return sequence && PlayAnimSequence(*sequence, loop, blendTime, customEventTime);
}

bool CAnimationBlendTree::PlayAnimSequenceVariation(const CString& baseName, bool loop, float blendTime,
                                                    float customEventTime)
{
    CAnimationSequence* sequence = AnimationSetStack.FindSequenceVariation(baseName);
    if (!sequence)
        return false;
    // Held: the begin event may drop the set.
    const CSmartPointer<CAnimationSequence> held(sequence);
    return PlayAnimSequence(*sequence, loop, blendTime, customEventTime);
}

void CAnimationBlendTree::StopCurrentAnimSequence()
{
    if (CAnimationSource_Sequence* node = DefaultSequenceNode.Get())
        node->Stop();
}

bool CAnimationBlendTree::IsAnimSequencePlaying() const
{
    const CAnimationSource_Sequence* node = DefaultSequenceNode.Get();
    return node && node->IsPlaying();
}

float CAnimationBlendTree::GetCurrentAnimSequencePlaybackPercentage()
{
    const CAnimationSource_Sequence* node = DefaultSequenceNode.Get();
    return node ? node->GetCurrentPercentage() : 0.0f;
}

void CAnimationBlendTree::SetPlaybackProperty(const CString& name, const CProperty& value)
{
    const auto found = PlaybackProperties.find(name);
    if (found != PlaybackProperties.end() && found->second && found->second->GetType() == value.GetType())
    {
        found->second->SetValue(value);
        return;
    }
    std::unique_ptr<CProperty> made(CProperty::Create(value.GetType()));
    if (made)
        made->SetValue(value);
    PlaybackProperties[name] = std::move(made);
}

const CProperty* CAnimationBlendTree::GetPlaybackProperty(const CString& name) const
{
    const auto found = PlaybackProperties.find(name);
    return found == PlaybackProperties.end() ? nullptr : found->second.get();
}

void CAnimationBlendTree::OnAnimationSequenceBegin(CAnimationSequenceBase* sequence)
{
    SendAnimationBegin(*this, AnimationEventListeners, sequence);
}

void CAnimationBlendTree::OnAnimationSequenceEnd(CAnimationSequenceBase* sequence)
{
    CAnimationSource_BlendList* blender = DefaultSequenceBlenderNode.Get();
    if (blender && blender->GetNumInputs() > 1)
    {
        if (auto* single = dynamic_cast<CAnimationSource_SingleActiveBlendList*>(blender))
            single->SetActiveInput(0);
        else
            blender->SetInputWeight(1, 0.0f);
    }
    SendAnimationEnd(*this, AnimationEventListeners, sequence);
}

void CAnimationBlendTree::OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float fraction)
{
    CAnimationSource_BlendList* blender = DefaultSequenceBlenderNode.Get();
    if (blender && blender->GetNumInputs() > 1)
    {
        if (auto* single = dynamic_cast<CAnimationSource_SingleActiveBlendList*>(blender))
        {
            single->SetActiveInput(0);
            // The time left to the end, which is the distance the play asked for: the fade back ends with the
            // sequence.
            const CAnimationSource_Sequence* node = DefaultSequenceNode.Get();
            single->SetBlendTime(std::max(0.0f, node ? node->GetTimeRemaining() : 0.0f));
        }
        else
            blender->SetInputWeight(1, 0.0f);
    }
    SendAnimationCustom(*this, AnimationEventListeners, sequence, fraction);
}

void CAnimationBlendTree::OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence, const CIndexedString& note,
                                                       float fraction)
{
    SendAnimationNote(*this, AnimationEventListeners, sequence, note, fraction);
}
