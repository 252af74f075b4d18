#include "framework/graphics/Animation/AnimationBlendTree.h"

#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/Animation/AnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_Sequence.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cstdlib>
#include <set>

// The class record is built by the central registration unit.

CAnimationBlendTree::CAnimationBlendTree(const CIndexedString& name) : CObjectBase(name), WorkPose(1) {}

CAnimationBlendTree::~CAnimationBlendTree()
{
    SetDefaultSequenceNode(nullptr);
}

// [SECTION] Nodes

void CAnimationBlendTree::SetRootNode(CAnimationSource_Base* node)
{
    RootNode = node;
    GatherNodes();
    BindSequences();
}

void CAnimationBlendTree::GatherNodes()
{
    Nodes.clear();
    std::vector<CAnimationSource_Base*> pending;
    std::set<const CAnimationSource_Base*> listed;
    if (RootNode)
        pending.push_back(RootNode.Get());
    // Breadth first with the root first; a node reached twice is listed once.
    for (size_t i = 0; i < pending.size(); ++i)
    {
        CAnimationSource_Base* node = pending[i];
        if (!listed.insert(node).second)
            continue;
        Nodes.emplace_back(node);
        node->GetInputNodes(pending);
    }
}

CAnimationSource_Base* CAnimationBlendTree::GetAnimationNode(unsigned int index) const
{
    return index < Nodes.size() ? Nodes[index].Get() : nullptr;
}

CAnimationSource_Base* CAnimationBlendTree::GetAnimationNode(const CIndexedString& name) const
{
    for (const CSmartPointer<CAnimationSource_Base>& node : Nodes)
        if (node->GetName() == name)
            return node.Get();
    return nullptr;
}

void CAnimationBlendTree::ClearTree()
{
    SetDefaultSequenceNode(nullptr);
    DefaultSequenceBlenderNode = nullptr;
    PlayingOneShot = false;
    RootNode = nullptr;
    Nodes.clear();
}

void CAnimationBlendTree::SetDefaultSequenceNode(CAnimationSource_Sequence* node)
{
    if (CAnimationSource_Sequence* old = DefaultSequenceNode.Get())
        if (old->GetEventListener() == this)
            old->SetEventListener(nullptr);
    DefaultSequenceNode = node;
    if (node)
        node->SetEventListener(this);
}

void CAnimationBlendTree::SetDefaultPose(const CSkeletalMesh_Pose* pose)
{
    if (pose == DefaultPose)
        return;
    DefaultPose = pose;
    for (const CSmartPointer<CAnimationSource_Base>& node : Nodes)
        if (auto* sequence = dynamic_cast<CAnimationSource_Sequence*>(node.Get()))
            sequence->SetupForSkeleton();
}

// [SECTION] Animation sets

void CAnimationBlendTree::AddAnimationSet(CResourceObject_AnimationSet& set)
{
    for (const CSmartPointer<CResourceObject_AnimationSet>& held : AnimationSets)
        if (held.Get() == &set)
            return;
    AnimationSets.emplace_back(&set);
    BindSequences();
}

CResourceObject_AnimationSet* CAnimationBlendTree::GetAnimationSet(unsigned int index) const
{
    return index < AnimationSets.size() ? AnimationSets[index].Get() : nullptr;
}

CAnimationSequence* CAnimationBlendTree::FindSequence(const CIndexedString& name) const
{
    for (size_t i = AnimationSets.size(); i-- > 0;)
        if (CAnimationSequence* sequence = AnimationSets[i]->FindSequence(name))
            return sequence;
    return nullptr;
}

void CAnimationBlendTree::BindSequences()
{
    for (const CSmartPointer<CAnimationSource_Base>& node : Nodes)
    {
        auto* sequenceNode = dynamic_cast<CAnimationSource_Sequence*>(node.Get());
        if (!sequenceNode || sequenceNode->GetSequenceName().GetString().empty())
            continue;
        CAnimationSequence* sequence = FindSequence(sequenceNode->GetSequenceName());
        if (sequence != sequenceNode->GetSequence())
            sequenceNode->SetSequence(sequence);
    }
}

void CAnimationBlendTree::AddAnimationSet(const CFile& file)
{
    if (auto* set = dynamic_cast<CResourceObject_AnimationSet*>(
            CResourceObject::ResourceManager.GetResource(file, Class_CResourceObject_AnimationSet, true)))
        AddAnimationSet(*set);
}

void CAnimationBlendTree::RemoveAnimationSet(const CFile& file)
{
    auto* set = dynamic_cast<CResourceObject_AnimationSet*>(
        CResourceObject::ResourceManager.GetResource(file, Class_CResourceObject_AnimationSet, false));
    // Held while the nodes let go of its sequences.
    const CSmartPointer<CResourceObject_AnimationSet> hold(set);
    const auto held = std::find_if(AnimationSets.begin(), AnimationSets.end(),
                                   [set](const CSmartPointer<CResourceObject_AnimationSet>& s) { return s.Get() == set; });
    if (!set || held == AnimationSets.end())
        return;
    AnimationSets.erase(held);
    BindSequences();
}

// [SECTION] Update and pose

void CAnimationBlendTree::Update(float dt)
{
    const CSmartPointer<CAnimationSource_Base> root = RootNode;
    if (!root)
        return;
    // A listener told of an event during the update may end this tree with its owner.
    const CWeakPointer<CAnimationBlendTree> self(this);
    root->Update(dt);
    if (!self.Get())
        return;
    CAnimationSource_Sequence* sequence = DefaultSequenceNode.Get();
    if (PlayingOneShot && (!sequence || !sequence->IsPlaying()))
    {
        PlayingOneShot = false;
        if (CAnimationSource_BlendList* blender = DefaultSequenceBlenderNode.Get())
            blender->SetActiveInput(0);
    }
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

// [SECTION] XML

void CAnimationBlendTree::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("object"))
        {
            SetRootNode(CAnimationSource_Base::CreateNodeFromXML(*child));
            break;
        }
}

void CAnimationBlendTree::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    if (RootNode)
        CAnimationSource_Base::WriteNodeToXML(element, *RootNode, full);
}

// [SECTION] Player operations

bool CAnimationBlendTree::PlaySequence(CAnimationSequence& sequence, bool loop, float blendTime, float offset)
{
    CAnimationSource_Sequence* node = DefaultSequenceNode.Get();
    if (!node)
        return true;
    node->SetSequence(&sequence);
    node->Play(loop);
    node->SetCustomEventTime(sequence.GetTotalLength() - (offset < 0.0f ? blendTime : offset));
    CAnimationSource_BlendList* blender = DefaultSequenceBlenderNode.Get();
    if (blender && blender->GetNumInputs() > 1)
    {
        blender->SetActiveInput(1);
        PlayingOneShot = true;
    }
    return true;
}

bool CAnimationBlendTree::PlayAnimSequence(const CString& name, bool loop, float blendTime, float offset)
{
    CAnimationSequence* sequence = FindSequence(CIndexedString(name, CIndexedString::NoNumber));
    return sequence && PlaySequence(*sequence, loop, blendTime, offset);
}

bool CAnimationBlendTree::PlayAnimSequenceVariation(const CString& name, bool loop, float blendTime, float offset)
{
    const CIndexedString base(name, CIndexedString::NoNumber);
    for (size_t i = AnimationSets.size(); i-- > 0;)
    {
        const auto* variations = AnimationSets[i]->FindVariations(base);
        if (!variations || variations->empty())
            continue;
        auto pick = variations->begin();
        std::advance(pick, std::rand() % static_cast<int>(variations->size()));
        return PlaySequence(*pick->second, loop, blendTime, offset);
    }
    return PlayAnimSequence(name, loop, blendTime, offset);
}

void CAnimationBlendTree::StopCurrentAnimSequence()
{
    if (CAnimationSource_Sequence* node = DefaultSequenceNode.Get())
        node->Stop();
    if (PlayingOneShot)
    {
        PlayingOneShot = false;
        if (CAnimationSource_BlendList* blender = DefaultSequenceBlenderNode.Get())
            blender->SetActiveInput(0);
    }
}

float CAnimationBlendTree::GetCurrentAnimSequencePlaybackPercentage()
{
    const CAnimationSource_Sequence* node = DefaultSequenceNode.Get();
    return node ? node->GetPlaybackPercentage() : 0.0f;
}

bool CAnimationBlendTree::IsAnimSequencePlaying() const
{
    const CAnimationSource_Sequence* node = DefaultSequenceNode.Get();
    return node && node->IsPlaying();
}

void CAnimationBlendTree::RegisterAnimationEventListener(CAnimationSequenceEventListener& listener)
{
    if (std::find(AnimationEventListeners.begin(), AnimationEventListeners.end(), &listener) ==
        AnimationEventListeners.end())
        AnimationEventListeners.push_back(&listener);
}

void CAnimationBlendTree::UnRegisterAnimationEventListener(CAnimationSequenceEventListener& listener)
{
    AnimationEventListeners.erase(
        std::remove(AnimationEventListeners.begin(), AnimationEventListeners.end(), &listener),
        AnimationEventListeners.end());
}

void CAnimationBlendTree::SetPlaybackProperty(const CString& name, const CProperty& value)
{
    std::unique_ptr<CProperty> copy(CProperty::Create(value.GetType()));
    if (!copy)
        return;
    copy->SetValue(value);
    PlaybackProperties[name] = std::move(copy);
}

const CProperty* CAnimationBlendTree::GetPlaybackProperty(const CString& name) const
{
    const auto found = PlaybackProperties.find(name);
    return found == PlaybackProperties.end() ? nullptr : found->second.get();
}

void CAnimationBlendTree::OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float time)
{
    // A listener may unregister itself or others, or end the tree: each is told only while still listed.
    const CWeakPointer<CAnimationBlendTree> self(this);
    const std::vector<CAnimationSequenceEventListener*> listeners = AnimationEventListeners;
    for (CAnimationSequenceEventListener* listener : listeners)
    {
        if (!self.Get())
            return;
        if (std::find(AnimationEventListeners.begin(), AnimationEventListeners.end(), listener) !=
            AnimationEventListeners.end())
            listener->OnAnimationSequenceCustomEvent(sequence, time);
    }
}
