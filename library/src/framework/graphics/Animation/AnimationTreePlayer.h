#pragma once
// What animation trees share: reading nodes from XML, wiring them to a world object, and the player every tree (the
// skeletal blend tree, the 2D tree) is built on: the nodes under one root, a stack of animation sets from which the
// sequence nodes are bound by name, the two default nodes the player operations act on (a sequence node that plays
// one-shot sequences and a blend list that switches to it, input 1, while it plays), playback properties and the
// listeners the tree passes its default node's events on to.
//
// [SECTION] Reading nodes
// [SECTION] TAnimationTreePlayer
//   [SECTION] Structure
//   [SECTION] Animation sets
//   [SECTION] Playing sequences
//   [SECTION] The default node's events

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

// Reads every "object" child that is a Node as the tree's root, a later one replacing an earlier one. Each is the root
// before it reads, so that its sequence nodes find their sequences as they read their names.
template <class Node, class Tree> void ReadAnimationRootsFromXML(Tree& tree, const CXmlElement& element)
{
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("object"))
            continue;
        Node* node = CreateAnimationNodeOfClass<Node>(*child);
        if (!node)
            continue;
        tree.SetRootNode(node);
        ReadAnimationNodeFromXML(*node, *child);
    }
}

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

// [SECTION] TAnimationTreePlayer

// The player a tree is built on. Tree derives from it and from CObjectBase. What differs between kinds of tree, Tree
// says by hiding these members of the player:
// - SwitchSequenceBlender(BlendNode&, int input, bool setBlendTime, float blendTime), static: how the default blender
//   (of two inputs or more) turns to input 1 as a one-shot starts and back to 0 as it ends; the player's makes the
//   input active, the time unused;
// - BlendsBackAtCustomEvent, a static constant: whether the default blender also turns back at the custom event,
//   fading over the time left (the player's: no);
// - PrepareAnimationSet(Set&): what a set needs before it is pushed (the player's: nothing).
// SetStack is its set stack, SetStackListener the interface of the nodes told when the stack changes.
template <class Tree, class Node, class SequenceNode, class BlendNode, class Set, class Sequence, class SetStack,
          class SetStackListener>
class TAnimationTreePlayer : public CInterface_SimpleAnimationPlayer, public CAnimationSequenceEventListener
{
public:
    explicit TAnimationTreePlayer(const CClass& setClass) : SetClass(setClass) {}
    TAnimationTreePlayer(const TAnimationTreePlayer&) = delete;
    TAnimationTreePlayer& operator=(const TAnimationTreePlayer&) = delete;

    // [SECTION] Structure

    // The old root leaves the node set; the new one joins it with every node below it. Null only clears the root.
    void SetRootNode(Node* node)
    {
        if (node == RootNode.Get())
            return;
        // Held until it has joined: the old root may hold the new one.
        const CSmartPointer<Node> held(node);
        if (Node* old = RootNode.Get())
            RemoveNode(*old);
        RootNode = node;
        if (!node)
            return;
        node->SetOwner(Self());
        AdoptInputs(*node);
    }
    Node* GetRootNode() const { return RootNode.Get(); }
    // Called by a node given this tree as owner; a node is held once.
    void AddNode(Node& node) { Nodes.emplace(&node, CSmartPointer<Node>(&node)); }
    void RemoveNode(Node& node)
    {
        const auto found = Nodes.find(&node);
        if (found == Nodes.end())
            return;
        // Released after it left the set: its destruction may reach back into the tree.
        const CSmartPointer<Node> held = found->second;
        Nodes.erase(found);
    }
    // The first node, in the node set's order, of that object name; null when none has it.
    Node* GetAnimationNode(const CIndexedString& name) const
    {
        for (const auto& node : Nodes)
            if (node.second && node.second->GetName() == name)
                return node.second.Get();
        return nullptr;
    }
    unsigned int GetNumAnimationsNodes() const { return static_cast<unsigned int>(Nodes.size()); }
    // No root, no nodes, no default nodes; sets, properties and listeners stay.
    void ClearTree()
    {
        if (SequenceNode* node = DefaultSequenceNode.Get())
            node->UnRegisterAnimationEventListener(Self());
        // Let go of, not destroyed outright: the root may be updating further up the stack (a listener clears the
        // tree while told of an event), and whoever is running it holds it until it returns.
        const CSmartPointer<Node> root = RootNode;
        RootNode = nullptr;
        DefaultSequenceNode = nullptr;
        DefaultSequenceBlenderNode = nullptr;
        std::map<const Node*, CSmartPointer<Node>> nodes;
        nodes.swap(Nodes);
    }
    // The tree listens to it. Null clears the default node.
    void SetDefaultSequenceNode(SequenceNode* node)
    {
        if (node == DefaultSequenceNode.Get())
            return;
        if (SequenceNode* old = DefaultSequenceNode.Get())
            old->UnRegisterAnimationEventListener(Self());
        if (node)
            node->RegisterAnimationEventListener(Self());
        DefaultSequenceNode = node;
    }
    SequenceNode* GetDefaultSequenceNode() const { return DefaultSequenceNode.Get(); }
    void SetDefaultSequenceBlenderNode(BlendNode* node) { DefaultSequenceBlenderNode = node; }
    BlendNode* GetDefaultSequenceBlenderNode() const { return DefaultSequenceBlenderNode.Get(); }
    // Points the nodes that read a world object at the object, and takes "CustomSequenceNode" and
    // "CustomSequenceBlendNode" as the default nodes when they are of the right kinds.
    void WireToWorldObject(CWorldObjectBase* object)
    {
        WireAnimationTreeToWorldObject<SequenceNode, BlendNode>(*Self(), CopyNodes(), object);
    }
    // The root node's update; nothing without a root.
    void Update(float dt)
    {
        // Held: a listener told of an event may clear the tree.
        if (const CSmartPointer<Node> root = RootNode)
            root->Update(dt);
    }

    // [SECTION] Animation sets

    // Pushed on top once, prepared as the tree's kind needs; the nodes look their sequences up again.
    void AddAnimationSet(Set& set)
    {
        if (AnimationSetStack.ContainsAnimationSet(set))
            return;
        Self()->PrepareAnimationSet(set);
        AnimationSetStack.AddAnimationSet(set);
        OnAnimationSetStackChanged();
    }
    void AddAnimationSet(Set* set)
    {
        if (set)
            AddAnimationSet(*set);
    }
    // The topmost entry of the set goes; a set not held changes nothing.
    void RemoveAnimationSet(Set& set)
    {
        if (!AnimationSetStack.ContainsAnimationSet(set))
            return;
        // Held while the nodes let go of its sequences.
        const CSmartPointer<Set> held(&set);
        AnimationSetStack.RemoveAnimationSet(set);
        OnAnimationSetStackChanged();
    }
    void RemoveAnimationSet(Set* set)
    {
        if (set)
            RemoveAnimationSet(*set);
    }
    // Through the resource manager; a file that does not load changes nothing.
    void AddAnimationSet(const CFile& file) override
    {
        if (auto* set = dynamic_cast<Set*>(CResourceObject::ResourceManager.GetResource(file, SetClass, true)))
            AddAnimationSet(*set);
    }
    // A set that is not loaded is held by no tree: nothing is loaded to be removed.
    void RemoveAnimationSet(const CFile& file) override
    {
        if (auto* set = dynamic_cast<Set*>(CResourceObject::ResourceManager.GetResource(file, SetClass, false)))
            RemoveAnimationSet(*set);
    }
    unsigned int GetNumAnimationSets() const { return AnimationSetStack.GetNumAnimationSets(); }
    // Bottom first; null from the count on.
    Set* GetAnimationSet(unsigned int index) const { return AnimationSetStack.GetAnimationSet(index); }
    // The topmost set's sequence of exactly that name, or null.
    Sequence* FindSequence(const CIndexedString& name) const { return AnimationSetStack.FindSequence(name); }
    const SetStack& GetAnimationSetStack() const { return AnimationSetStack; }
    // Every node that listens for it looks its sequence up again.
    void OnAnimationSetStackChanged()
    {
        // A copy: a node looking its sequence up must not disturb the walk.
        for (const CSmartPointer<Node>& node : CopyNodes())
            if (auto* listener = dynamic_cast<SetStackListener*>(node.Get()))
                listener->OnAnimationSetStackChanged();
    }

    // [SECTION] Playing sequences

    // Binds the sequence to the default sequence node and plays it from the start (the listeners hear its begin
    // within the call); its custom event comes customEventTime before the end (blendTime for a negative one), and
    // a default blender of two inputs or more switches to input 1. True also without a default node, when nothing
    // plays.
    bool PlayAnimSequence(Sequence& sequence, bool loop, float blendTime, float customEventTime)
    {
        const CSmartPointer<SequenceNode> node(DefaultSequenceNode.Get());
        if (!node)
            return true;
        // Held: a listener told of the begin may drop the set, or end this tree.
        const CSmartPointer<Sequence> held(&sequence);
        const CWeakPointer<Tree> self(Self());
        node->SetLooping(loop);
        node->Pause();
        node->SetAnimationSequence(&sequence);
        node->Rewind();
        node->Play();
        if (!self.Get())
            return true;
        node->SetCustomAnimEventTime(sequence.GetTotalLength() - (customEventTime >= 0.0f ? customEventTime : blendTime));
        SwitchDefaultBlender(1, true, blendTime);
        return true;
    }
    // False when no set has the name.
    bool PlayAnimSequence(const CString& name, bool loop, float blendTime, float customEventTime) override
    {
        Sequence* sequence = AnimationSetStack.FindSequence(name);
        return sequence && PlayAnimSequence(*sequence, loop, blendTime, customEventTime);
    }
    // A random variation from the topmost set that has the base name.
    bool PlayAnimSequenceVariation(const CString& baseName, bool loop, float blendTime, float customEventTime) override
    {
        Sequence* sequence = AnimationSetStack.FindSequenceVariation(baseName);
        return sequence && PlayAnimSequence(*sequence, loop, blendTime, customEventTime);
    }
    // The default node pauses and tells its end.
    void StopCurrentAnimSequence() override
    {
        if (const CSmartPointer<SequenceNode> node = DefaultSequenceNode.Get())
            node->Stop();
    }
    bool IsAnimSequencePlaying() const override
    {
        const SequenceNode* node = DefaultSequenceNode.Get();
        return node && node->IsPlaying();
    }
    // A fraction from 0 to 1.
    float GetCurrentAnimSequencePlaybackPercentage() override
    {
        const SequenceNode* node = DefaultSequenceNode.Get();
        return node ? node->GetCurrentPercentage() : 0.0f;
    }
    // A value of the stored type is taken over, the stored property staying the same object; another type replaces
    // (deletes) the stored property, so nodes look a property up again rather than keep it.
    void SetPlaybackProperty(const CString& name, const CProperty& value) override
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
    // Null when never set.
    const CProperty* GetPlaybackProperty(const CString& name) const
    {
        const auto found = PlaybackProperties.find(name);
        return found == PlaybackProperties.end() ? nullptr : found->second.get();
    }

    // [SECTION] The default node's events

    // Each is passed on to every listener; at the end, and at the custom event where the tree's kind says so, the
    // default blender turns back to input 0 first.
    void OnAnimationSequenceBegin(CAnimationSequenceBase* sequence) override
    {
        SendAnimationBegin(*Self(), AnimationEventListeners, sequence);
    }
    void OnAnimationSequenceEnd(CAnimationSequenceBase* sequence) override
    {
        SwitchDefaultBlender(0, false, 0.0f);
        SendAnimationEnd(*Self(), AnimationEventListeners, sequence);
    }
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float fraction) override
    {
        if constexpr (Tree::BlendsBackAtCustomEvent)
        {
            // The time left to the end, which is the distance the play asked for: the fade back ends with the
            // sequence.
            const SequenceNode* node = DefaultSequenceNode.Get();
            SwitchDefaultBlender(0, true, std::max(0.0f, node ? node->GetTimeRemaining() : 0.0f));
        }
        SendAnimationCustom(*Self(), AnimationEventListeners, sequence, fraction);
    }
    void OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence, const CIndexedString& note,
                                      float fraction) override
    {
        SendAnimationNote(*Self(), AnimationEventListeners, sequence, note, fraction);
    }

    // The defaults Tree may hide (see above).
    static void SwitchSequenceBlender(BlendNode& blender, int input, bool /*setBlendTime*/, float /*blendTime*/)
    {
        blender.SetActiveInput(input);
    }
    static constexpr bool BlendsBackAtCustomEvent = false;
    void PrepareAnimationSet(Set& /*set*/) {}

protected:
    ~TAnimationTreePlayer() = default;

    // The nodes read as roots (the last one stays) get the tree as owner all the way down.
    void ReadRootNodesFromXML(const CXmlElement& element)
    {
        ReadAnimationRootsFromXML<Node>(*Self(), element);
        if (const CSmartPointer<Node> root = RootNode)
            AdoptInputs(*root);
    }
    CSmartPointer<Node> RootNode;
    CWeakPointer<BlendNode> DefaultSequenceBlenderNode;
    CWeakPointer<SequenceNode> DefaultSequenceNode;

private:
    Tree* Self() { return static_cast<Tree*>(this); }

    // A default blender of fewer than two inputs is left alone.
    void SwitchDefaultBlender(int input, bool setBlendTime, float blendTime)
    {
        BlendNode* blender = DefaultSequenceBlenderNode.Get();
        if (blender && blender->GetNumInputs() > 1)
            Tree::SwitchSequenceBlender(*blender, input, setBlendTime, blendTime);
    }

    // The nodes held, each once: a walk over them survives changes to the set.
    std::vector<CSmartPointer<Node>> CopyNodes() const
    {
        std::vector<CSmartPointer<Node>> nodes;
        nodes.reserve(Nodes.size());
        for (const auto& node : Nodes)
            nodes.push_back(node.second);
        return nodes;
    }

    // Gives the tree as owner to every node below the root that lacks it: a list connected before it had an owner
    // could not pass one on. A node reached twice is visited once.
    void AdoptInputs(Node& root)
    {
        std::vector<Node*> pending{&root};
        std::set<const Node*> visited{&root};
        for (size_t i = 0; i < pending.size(); ++i)
        {
            // Held: SetOwner reaches the node into the set, which may be its first holder.
            const CSmartPointer<Node> node(pending[i]);
            if (!node)
                continue;
            if (node->GetOwner() != Self())
                node->SetOwner(Self());
            for (unsigned int slot = 0, count = node->GetNumInputs(); slot < count; ++slot)
                if (Node* input = node->GetConnectedInputNode(slot))
                    if (visited.insert(input).second)
                        pending.push_back(input);
        }
    }

    const CClass& SetClass;
    SetStack AnimationSetStack;
    // By address: every node given this tree as owner, kept alive here.
    std::map<const Node*, CSmartPointer<Node>> Nodes;
    std::map<CString, std::unique_ptr<CProperty>> PlaybackProperties;
};
