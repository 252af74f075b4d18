#pragma once
// The skeletal animation player of one skeletal mesh: a tree of animation nodes under one root, read from XML, the
// skeleton's default pose, a stack of animation sets from which the sequence nodes are bound by name, and named
// playback properties. Its driver calls Update and then BuildPose each frame. One sequence node of the tree plays
// one-shot sequences on request and one blend list switches to it (input 1) while it plays and back to input 0 as it
// nears its end; the tree listens to that sequence node and passes its events on to its own listeners.
//
// [SECTION] Structure
// [SECTION] Animation sets
// [SECTION] Frame
// [SECTION] Playing sequences

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/Animation/AnimationSetStack.h"
#include "framework/graphics/Animation/AnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_Sequence.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <map>
#include <memory>
#include <vector>

class CProperty;
class CWorldObjectBase;

class CAnimationBlendTree : public CObjectBase,
                            public CAnimationSequenceEventListener,
                            public CInterface_SimpleAnimationPlayer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationBlendTree(const CIndexedString& name);
    ~CAnimationBlendTree() override;
    CAnimationBlendTree(const CAnimationBlendTree&) = delete;
    CAnimationBlendTree& operator=(const CAnimationBlendTree&) = delete;

    // [SECTION] Structure

    // The old root leaves the node set; the new one joins it with every node below it. Null only clears the root.
    void SetRootNode(CAnimationSource_Base* node);
    CAnimationSource_Base* GetRootNode() const { return RootNode.Get(); }
    // Called by a node given this tree as owner; a node is held once.
    void AddNode(CAnimationSource_Base& node);
    void RemoveNode(CAnimationSource_Base& node);
    // A node of that object name, or null; which one when several share it is not defined.
    CAnimationSource_Base* GetAnimationNode(const CIndexedString& name) const;
    unsigned int GetNumAnimationsNodes() const { return static_cast<unsigned int>(Nodes.size()); }
    // No root, no nodes, no default nodes; sets, default pose, properties and listeners stay.
    void ClearTree();
    // The tree listens to it.
    void SetDefaultSequenceNode(CAnimationSource_Sequence* node);
    CAnimationSource_Sequence* GetDefaultSequenceNode() const { return DefaultSequenceNode.Get(); }
    void SetDefaultSequenceBlenderNode(CAnimationSource_BlendList* node) { DefaultSequenceBlenderNode = node; }
    CAnimationSource_BlendList* GetDefaultSequenceBlenderNode() const { return DefaultSequenceBlenderNode.Get(); }
    // Points the nodes that read a world object at the object, and takes "CustomSequenceNode" and
    // "CustomSequenceBlendNode" as the default nodes when they are of the right kinds.
    void WireToWorldObject(CWorldObjectBase* object);
    // Owned by the mesh resource, which outlives its use here. Not null and new: every set, bottom first, is set up
    // for it.
    void SetDefaultPose(const CSkeletalMesh_Pose* pose);
    const CSkeletalMesh_Pose* GetDefaultPose() const { return DefaultPose; }

    // The first "object" child that is an animation node becomes the root, a later one replacing it; reading does
    // not clear the tree.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // [SECTION] Animation sets

    // Pushed on top once and set up for the default pose; the nodes look their sequences up again.
    void AddAnimationSet(CResourceObject_AnimationSet& set);
    void AddAnimationSet(CResourceObject_AnimationSet* set)
    {
        if (set)
            AddAnimationSet(*set);
    }
    // The topmost entry of the set goes; a set not held changes nothing.
    void RemoveAnimationSet(CResourceObject_AnimationSet& set);
    void RemoveAnimationSet(CResourceObject_AnimationSet* set)
    {
        if (set)
            RemoveAnimationSet(*set);
    }
    // Through the resource manager; a file that does not load adds nothing.
    void AddAnimationSet(const CFile& file) override;
    void RemoveAnimationSet(const CFile& file) override;
    unsigned int GetNumAnimationSets() const { return AnimationSetStack.GetNumAnimationSets(); }
    // Bottom first; null from the count on.
    CResourceObject_AnimationSet* GetAnimationSet(unsigned int index) const
    {
        return AnimationSetStack.GetAnimationSet(index);
    }
    // The topmost set's sequence of exactly that name, or null.
    CAnimationSequence* FindSequence(const CIndexedString& name) const { return AnimationSetStack.FindSequence(name); }
    const CAnimationSetStack& GetAnimationSetStack() const { return AnimationSetStack; }

    // [SECTION] Frame

    // The root node's update; nothing without a root.
    void Update(float dt);
    // With a root and a default pose: the root writes a copy of the default pose (pose, still holding the previous
    // result, is its previous pose), which then replaces pose with its matrices computed. Otherwise pose stays.
    void BuildPose(CSkeletalMesh_Pose& pose, bool rootMotion);

    // [SECTION] Playing sequences

    // Binds the sequence to the default sequence node and plays it from the start (the listeners hear its begin
    // within the call); its custom event comes customEventTime before the end (blendTime for a negative one), and
    // the default blender switches to input 1. True also without a default node, when nothing plays.
    bool PlayAnimSequence(CAnimationSequence& sequence, bool loop, float blendTime, float customEventTime);
    // False when no set has the name.
    bool PlayAnimSequence(const CString& name, bool loop, float blendTime, float customEventTime) override;
    // A random variation from the topmost set that has the base name.
    bool PlayAnimSequenceVariation(const CString& baseName, bool loop, float blendTime, float customEventTime) override;
    // The default node pauses and tells its end.
    void StopCurrentAnimSequence() override;
    bool IsAnimSequencePlaying() const override;
    // A fraction from 0 to 1.
    float GetCurrentAnimSequencePlaybackPercentage() override;
    // A value of the stored type is taken over; another type replaces the stored property.
    void SetPlaybackProperty(const CString& name, const CProperty& value) override;
    // Null when never set.
    const CProperty* GetPlaybackProperty(const CString& name) const;

    // The default sequence node's events: the blender goes back to input 0 at the custom event and at the end, then
    // every listener hears the event.
    void OnAnimationSequenceBegin(CAnimationSequenceBase* sequence) override;
    void OnAnimationSequenceEnd(CAnimationSequenceBase* sequence) override;
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float fraction) override;
    void OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence, const CIndexedString& note,
                                      float fraction) override;

private:
    void NotifySetStackChanged();
    // The nodes held, each once: a walk over them survives changes to the set.
    std::vector<CSmartPointer<CAnimationSource_Base>> CopyNodes() const;

    CSmartPointer<CAnimationSource_Base> RootNode;
    const CSkeletalMesh_Pose* DefaultPose = nullptr;
    CWeakPointer<CAnimationSource_BlendList> DefaultSequenceBlenderNode;
    CWeakPointer<CAnimationSource_Sequence> DefaultSequenceNode;
    // Each set once.
    CAnimationSetStack AnimationSetStack;
    // By address: every node given this tree as owner, kept alive here.
    std::map<const CAnimationSource_Base*, CSmartPointer<CAnimationSource_Base>> Nodes;
    std::map<CString, std::unique_ptr<CProperty>> PlaybackProperties;
    // Kept between builds so that a frame's build reuses its bone storage.
    CSkeletalMesh_Pose WorkPose{1};
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationBlendTree)
