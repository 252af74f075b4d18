#pragma once
// What skeletal and 2D animation trees share: the nodes under one root, a stack of animation sets from which the
// sequence nodes are bound by name, the two default nodes the player operations act on (a sequence node that plays
// one-shot sequences and a blend list that switches to it, input 1, while it plays), playback properties and the
// listeners the tree passes its default node's events on to. Tree is the deriving tree (a CObjectBase and a
// CAnimationSequenceEventListener); Node, SequenceNode, BlendNode, Set and Sequence are its node, set and sequence
// kinds.
//
// [SECTION] Reading nodes
// [SECTION] TAnimationTreePlayer

#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <vector>


// [SECTION] Reading nodes

namespace AnimationTreeDetail
{
// Nesting of nodes being read; a hand-made tree is a few levels deep, a hostile one must not exhaust the stack.
inline int ReadDepth = 0;
constexpr int MaxReadDepth = 64;
} // namespace AnimationTreeDetail

// A new node of the element's "class", not read yet; null, after a log line, when the class is unknown or no Node, or
// when nodes nest deeper than a tree can sensibly hold.
template <class Node> Node* CreateAnimationNodeOfClass(const CXmlElement& element)
{
    const CString& className = element.getStringAttribute("class", CString::EmptyString);
    if (AnimationTreeDetail::ReadDepth >= AnimationTreeDetail::MaxReadDepth)
    {
        CLogOutput::OutputString(CString("ERROR: animation nodes nest too deep at '") + className + "'\n");
        return nullptr;
    }
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(className);
    auto* node = dynamic_cast<Node*>(made);
    if (!node)
    {
        delete made;
        CLogOutput::OutputString(CString("ERROR: '") + className + "' is no animation node class\n");
    }
    return node;
}

// Reads the element into the node, one level deeper.
template <class Node> void ReadAnimationNodeFromXML(Node& node, const CXmlElement& element)
{
    ++AnimationTreeDetail::ReadDepth;
    node.ReadFromXML(element);
    --AnimationTreeDetail::ReadDepth;
}

// A new node of the element's "class" with the element read into it; null as CreateAnimationNodeOfClass.
template <class Node> Node* CreateAnimationNodeFromXML(const CXmlElement& element)
{
    Node* node = CreateAnimationNodeOfClass<Node>(element);
    if (node)
        ReadAnimationNodeFromXML(*node, element);
    return node;
}

// Writes the node as an "object" child of the element.
template <class Node> void WriteAnimationNodeToXML(CXmlElement& element, const Node& node, bool full)
{
    auto* child = new CXmlElement(CString("object"));
    element.addChildElement(child);
    node.WriteToXML(*child, full);
}

// Reads the first "object" child of the element into root (null when it is no node); false, root untouched, when
// there is none.
template <class Node> bool ReadAnimationRootFromXML(const CXmlElement& element, Node*& root)
{
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("object"))
        {
            root = CreateAnimationNodeFromXML<Node>(*child);
            return true;
        }
    return false;
}

// The inputs of a blend-list node, skeletal or 2D, and which one is active.
template <class Node> class TAnimationInputList
{
public:
    // "ActiveInput" and the "object" children, in order, as inputs.
    void ReadFromXML(const CXmlElement& element)
    {
        ActiveInput = element.getIntAttribute("ActiveInput", ActiveInput);
        for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
            if (!child->isTextElement() && child->hasTagName("object"))
                if (Node* input = CreateAnimationNodeFromXML<Node>(*child))
                    Inputs.emplace_back(input);
    }
    void WriteToXML(CXmlElement& element, bool full) const
    {
        element.setAttribute(CString("ActiveInput"), ActiveInput);
        for (const CSmartPointer<Node>& input : Inputs)
            WriteAnimationNodeToXML(element, *input, full);
    }
    void Update(float dt)
    {
        // By index over held inputs: an input's listener may reach back into the tree.
        for (size_t i = 0; i < Inputs.size(); ++i)
            if (const CSmartPointer<Node> input = Inputs[i])
                input->Update(dt);
    }
    // Null when the active index has no input.
    Node* GetActive() const
    {
        return ActiveInput >= 0 && static_cast<size_t>(ActiveInput) < Inputs.size()
                   ? Inputs[static_cast<size_t>(ActiveInput)].Get()
                   : nullptr;
    }
    void GetInputNodes(std::vector<Node*>& inputs) const
    {
        for (const CSmartPointer<Node>& input : Inputs)
            inputs.push_back(input.Get());
    }

    std::vector<CSmartPointer<Node>> Inputs;
    int ActiveInput = 0;
};

// Points the nodes that read a world object at the object, and makes "CustomSequenceNode" and
// "CustomSequenceBlendNode" the tree's default nodes when they are of the right kinds. nodes is a copy of the tree's:
// setting an object should not change the node set, but nothing here relies on that.
template <class SequenceNode, class BlendNode, class Tree, class NodePointer>
void WireAnimationTreeToWorldObject(Tree& tree, const std::vector<NodePointer> nodes, CWorldObjectBase* object)
{
    for (const NodePointer& node : nodes)
        if (auto* reader = dynamic_cast<CAnimationSource_WorldObjectReader*>(node.Get()))
            reader->SetWorldObject(object);
    static const CIndexedString SequenceNodeName(CString("CustomSequenceNode"), CIndexedString::NoNumber);
    static const CIndexedString BlendNodeName(CString("CustomSequenceBlendNode"), CIndexedString::NoNumber);
    if (auto* sequence = dynamic_cast<SequenceNode*>(tree.GetAnimationNode(SequenceNodeName)))
        tree.SetDefaultSequenceNode(sequence);
    if (auto* blender = dynamic_cast<BlendNode*>(tree.GetAnimationNode(BlendNodeName)))
        tree.SetDefaultSequenceBlenderNode(blender);
}

// A sequence filed under the base name in the topmost set that has one, chosen at random; null when none has.
template <class Sequence, class SetPointer>
Sequence* PickSequenceVariation(const std::vector<SetPointer>& sets, const CIndexedString& baseName)
{
    for (size_t i = sets.size(); i-- > 0;)
    {
        const auto* variations = sets[i]->FindVariations(baseName);
        if (!variations || variations->empty())
            continue;
        auto pick = variations->begin();
        std::advance(pick, std::rand() % static_cast<int>(variations->size()));
        return pick->second.Get();
    }
    return nullptr;
}

// [SECTION] TAnimationTreePlayer

template <class Tree, class Node, class SequenceNode, class BlendNode, class Set, class Sequence>
class TAnimationTreePlayer : public CInterface_SimpleAnimationPlayer
{
public:
    explicit TAnimationTreePlayer(const CClass& setClass) : SetClass(setClass) {}
    TAnimationTreePlayer(const TAnimationTreePlayer&) = delete;
    TAnimationTreePlayer& operator=(const TAnimationTreePlayer&) = delete;

    // The tree keeps the node alive; null clears the root. The node set is gathered again from the root.
    void SetRootNode(Node* node)
    {
        RootNode = node;
        GatherNodes();
        BindSequences();
    }
    Node* GetRootNode() const { return RootNode.Get(); }
    // Every node under the root, the root first, each once.
    unsigned int GetNumAnimationsNodes() const { return static_cast<unsigned int>(Nodes.size()); }
    Node* GetAnimationNode(unsigned int index) const { return index < Nodes.size() ? Nodes[index].Get() : nullptr; }
    // The first node of that object name, or null.
    Node* GetAnimationNode(const CIndexedString& name) const
    {
        for (const CSmartPointer<Node>& node : Nodes)
            if (node->GetName() == name)
                return node.Get();
        return nullptr;
    }
    // No root, no nodes, no default nodes.
    void ClearTree()
    {
        SetDefaultSequenceNode(nullptr);
        DefaultSequenceBlenderNode = nullptr;
        PlayingOneShot = false;
        RootNode = nullptr;
        Nodes.clear();
    }

    // The node the play operations act on; the tree moves its listening to it.
    void SetDefaultSequenceNode(SequenceNode* node)
    {
        if (SequenceNode* old = DefaultSequenceNode.Get())
            if (old->GetEventListener() == Self())
                old->SetEventListener(nullptr);
        DefaultSequenceNode = node;
        if (node)
            node->SetEventListener(Self());
    }
    SequenceNode* GetDefaultSequenceNode() const { return DefaultSequenceNode.Get(); }
    void SetDefaultSequenceBlenderNode(BlendNode* node) { DefaultSequenceBlenderNode = node; }
    BlendNode* GetDefaultSequenceBlenderNode() const { return DefaultSequenceBlenderNode.Get(); }

    // Points the nodes that read a world object at the object, and takes "CustomSequenceNode" and
    // "CustomSequenceBlendNode" as the default nodes when they are of the right kinds.
    void WireToWorldObject(CWorldObjectBase* object)
    {
        WireAnimationTreeToWorldObject<SequenceNode, BlendNode>(*this, Nodes, object);
    }

    // Pushed once; the nodes' sequences are bound again.
    void AddAnimationSet(Set& set)
    {
        for (const CSmartPointer<Set>& held : AnimationSets)
            if (held.Get() == &set)
                return;
        AnimationSets.emplace_back(&set);
        BindSequences();
    }
    unsigned int GetNumAnimationSets() const { return static_cast<unsigned int>(AnimationSets.size()); }
    Set* GetAnimationSet(unsigned int index) const
    {
        return index < AnimationSets.size() ? AnimationSets[index].Get() : nullptr;
    }
    // The latest set's sequence of exactly that name, or null.
    Sequence* FindSequence(const CIndexedString& name) const
    {
        for (size_t i = AnimationSets.size(); i-- > 0;)
            if (Sequence* sequence = AnimationSets[i]->FindSequence(name))
                return sequence;
        return nullptr;
    }

    // [SECTION] Player operations

    // Plays the named sequence once (or looped) on the default sequence node from the start, its custom event at the
    // length minus offset (minus the blend time for a negative offset); the blender switches to input 1 when it has
    // two inputs. False when no set holds the sequence.
    bool PlayAnimSequence(const CString& name, bool loop, float blendTime, float offset) override
    {
        Sequence* sequence = FindSequence(CIndexedString(name, CIndexedString::NoNumber));
        return sequence && PlaySequence(*sequence, loop, blendTime, offset);
    }
    // The same with a sequence filed under the name as base name, chosen at random; the exact name when none is.
    bool PlayAnimSequenceVariation(const CString& name, bool loop, float blendTime, float offset) override
    {
        if (Sequence* sequence =
                PickSequenceVariation<Sequence>(AnimationSets, CIndexedString(name, CIndexedString::NoNumber)))
        {
            // Held: the begin event may drop the set.
            const CSmartPointer<Sequence> held(sequence);
            return PlaySequence(*sequence, loop, blendTime, offset);
        }
        return PlayAnimSequence(name, loop, blendTime, offset);
    }
    // Through the resource manager; a file that does not load adds nothing.
    void AddAnimationSet(const CFile& file) override
    {
        if (auto* set = dynamic_cast<Set*>(CResourceObject::ResourceManager.GetResource(file, SetClass, true)))
            AddAnimationSet(*set);
    }
    void RemoveAnimationSet(const CFile& file) override
    {
        RemoveAnimationSet(dynamic_cast<Set*>(CResourceObject::ResourceManager.GetResource(file, SetClass, false)));
    }
    // Withdraws the set's sequences; a set not held changes nothing.
    void RemoveAnimationSet(Set* set)
    {
        // Held while the nodes let go of its sequences.
        const CSmartPointer<Set> hold(set);
        const auto held = std::find_if(AnimationSets.begin(), AnimationSets.end(),
                                       [set](const CSmartPointer<Set>& s) { return s.Get() == set; });
        if (!set || held == AnimationSets.end())
            return;
        AnimationSets.erase(held);
        BindSequences();
    }
    // The listeners hear the end of the sequence a play started, when it still plays.
    void StopCurrentAnimSequence() override
    {
        if (SequenceNode* node = DefaultSequenceNode.Get())
            node->Stop();
        EndOneShot();
        ReportEnd();
    }
    float GetCurrentAnimSequencePlaybackPercentage() override
    {
        const SequenceNode* node = DefaultSequenceNode.Get();
        return node ? node->GetPlaybackPercentage() : 0.0f;
    }
    bool IsAnimSequencePlaying() const override
    {
        const SequenceNode* node = DefaultSequenceNode.Get();
        return node && node->IsPlaying();
    }
    void SetPlaybackProperty(const CString& name, const CProperty& value) override
    {
        std::unique_ptr<CProperty> copy(CProperty::Create(value.GetType()));
        if (!copy)
            return;
        copy->SetValue(value);
        PlaybackProperties[name] = std::move(copy);
    }
    // Null when never set.
    const CProperty* GetPlaybackProperty(const CString& name) const
    {
        const auto found = PlaybackProperties.find(name);
        return found == PlaybackProperties.end() ? nullptr : found->second.get();
    }

protected:
    // The root node's update. When the one-shot sequence has ended, the default blender goes back to input 0 and
    // the listeners hear the end of the sequence a play started (also when the tree lost its nodes meanwhile).
    void UpdateRoot(float dt)
    {
        // A listener told of an event during the update may end this tree with its owner.
        const CWeakPointer<Tree> self(Self());
        if (const CSmartPointer<Node> root = RootNode)
        {
            root->Update(dt);
            if (!self.Get())
                return;
        }
        SequenceNode* sequence = DefaultSequenceNode.Get();
        const bool ended = !sequence || !sequence->IsPlaying();
        if (PlayingOneShot && ended)
            EndOneShot();
        if (ended)
            ReportEnd();
    }

    // Passes a custom event on to the tree's listeners.
    void NotifyCustomEvent(CAnimationSequenceBase* sequence, float time)
    {
        NotifyListeners([sequence, time](CAnimationSequenceEventListener& listener) {
            listener.OnAnimationSequenceCustomEvent(sequence, time);
        });
    }

    CSmartPointer<Node> RootNode;
    std::vector<CSmartPointer<Node>> Nodes;

private:
    Tree* Self() { return static_cast<Tree*>(this); }

    // Tells each listener still listed; a listener may unregister itself or others, or end the tree.
    template <class Tell> void NotifyListeners(const Tell& tell)
    {
        const CWeakPointer<Tree> self(Self());
        TellAnimationListeners(AnimationEventListeners, [&self] { return self.Get() != nullptr; }, tell);
    }

    // Once per started sequence: the record is dropped before anyone hears of it.
    void ReportEnd()
    {
        if (!ReportedSequence)
            return;
        const CSmartPointer<Sequence> ended = ReportedSequence;
        ReportedSequence = nullptr;
        CAnimationSequenceBase* base = ended.Get();
        NotifyListeners([base](CAnimationSequenceEventListener& listener) { listener.OnAnimationSequenceEnd(base); });
    }

    void GatherNodes()
    {
        Nodes.clear();
        std::vector<Node*> pending;
        std::set<const Node*> listed;
        if (RootNode)
            pending.push_back(RootNode.Get());
        // Breadth first with the root first; a node reached twice is listed once.
        for (size_t i = 0; i < pending.size(); ++i)
        {
            Node* node = pending[i];
            if (!listed.insert(node).second)
                continue;
            Nodes.emplace_back(node);
            node->GetInputNodes(pending);
        }
    }

    void BindSequences()
    {
        for (const CSmartPointer<Node>& node : Nodes)
        {
            auto* sequenceNode = dynamic_cast<SequenceNode*>(node.Get());
            if (!sequenceNode || sequenceNode->GetSequenceName().GetString().empty())
                continue;
            Sequence* sequence = FindSequence(sequenceNode->GetSequenceName());
            if (sequence != sequenceNode->GetSequence())
                sequenceNode->SetSequence(sequence);
        }
    }

    // A sequence that replaces a playing one does not end it for the listeners: they hear the new one's end.
    bool PlaySequence(Sequence& sequence, bool loop, float blendTime, float offset)
    {
        const CSmartPointer<Sequence> held(&sequence);
        SequenceNode* node = DefaultSequenceNode.Get();
        ReportedSequence = held;
        if (!node)
        {
            // Nothing to play it on: it begins and ends at once.
            const CWeakPointer<Tree> self(Self());
            NotifyListeners([&sequence](CAnimationSequenceEventListener& listener) {
                listener.OnAnimationSequenceBegin(&sequence);
            });
            if (self.Get() && ReportedSequence.Get() == held.Get())
                ReportEnd();
            return true;
        }
        node->SetSequence(&sequence);
        node->Play(loop);
        node->SetCustomEventTime(sequence.GetTotalLength() - (offset < 0.0f ? blendTime : offset));
        BlendNode* blender = DefaultSequenceBlenderNode.Get();
        if (blender && blender->GetNumInputs() > 1)
        {
            blender->SetActiveInput(1);
            PlayingOneShot = true;
        }
        NotifyListeners([&sequence](CAnimationSequenceEventListener& listener) {
            listener.OnAnimationSequenceBegin(&sequence);
        });
        return true;
    }

    void EndOneShot()
    {
        if (!PlayingOneShot)
            return;
        PlayingOneShot = false;
        if (BlendNode* blender = DefaultSequenceBlenderNode.Get())
            blender->SetActiveInput(0);
    }

    const CClass& SetClass;
    std::vector<CSmartPointer<Set>> AnimationSets;
    CWeakPointer<SequenceNode> DefaultSequenceNode;
    CWeakPointer<BlendNode> DefaultSequenceBlenderNode;
    std::map<CString, std::unique_ptr<CProperty>> PlaybackProperties;
    // The one-shot switched the blender to input 1.
    bool PlayingOneShot = false;
    // The sequence a play started whose end the listeners have not heard yet.
    CSmartPointer<Sequence> ReportedSequence;
};
