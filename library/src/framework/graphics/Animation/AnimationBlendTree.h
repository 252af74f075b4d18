#pragma once
// The skeletal animation player of one skeletal mesh: a tree of animation nodes under one root, read from XML (the
// element's first "object" child is the root), the skeleton's default pose, a stack of animation sets from which the
// nodes' sequences are bound by name, and two default nodes the player operations act on: a sequence node that
// plays one-shot sequences and a blend list that switches to it (input 1) while it plays. Its driver calls Update and
// then BuildPose each frame. The tree listens to its default sequence node and passes the events on to its own
// listeners.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/Animation/AnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_Sequence.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <map>
#include <memory>
#include <vector>

class CResourceObject_AnimationSet;

class CAnimationBlendTree : public CObjectBase,
                            public CAnimationSequenceEventListener,
                            public CInterface_SimpleAnimationPlayer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationBlendTree(const CIndexedString& name);
    ~CAnimationBlendTree() override;

    // The tree keeps the node alive; null clears the root. The node set is gathered again from the root.
    void SetRootNode(CAnimationSource_Base* node);
    CAnimationSource_Base* GetRootNode() const { return RootNode.Get(); }
    // Every node under the root, the root first, each once.
    unsigned int GetNumAnimationsNodes() const { return static_cast<unsigned int>(Nodes.size()); }
    CAnimationSource_Base* GetAnimationNode(unsigned int index) const;
    // The first node of that object name, or null.
    CAnimationSource_Base* GetAnimationNode(const CIndexedString& name) const;
    // No root, no nodes, no default nodes.
    void ClearTree();

    // Owned by the mesh resource, which outlives its use here. A new skeleton has the sequence nodes match their
    // tracks to its bones again.
    void SetDefaultPose(const CSkeletalMesh_Pose* pose);
    const CSkeletalMesh_Pose* GetDefaultPose() const { return DefaultPose; }

    // The node the play operations act on; the tree moves its listening to it.
    void SetDefaultSequenceNode(CAnimationSource_Sequence* node);
    CAnimationSource_Sequence* GetDefaultSequenceNode() const { return DefaultSequenceNode.Get(); }
    void SetDefaultSequenceBlenderNode(CAnimationSource_BlendList* node) { DefaultSequenceBlenderNode = node; }
    CAnimationSource_BlendList* GetDefaultSequenceBlenderNode() const { return DefaultSequenceBlenderNode.Get(); }

    // Pushed once; the nodes' sequences are bound again.
    void AddAnimationSet(CResourceObject_AnimationSet& set);
    unsigned int GetNumAnimationSets() const { return static_cast<unsigned int>(AnimationSets.size()); }
    CResourceObject_AnimationSet* GetAnimationSet(unsigned int index) const;
    // The latest set's sequence of exactly that name, or null.
    CAnimationSequence* FindSequence(const CIndexedString& name) const;

    // The root node's update; nothing without a root. When the one-shot sequence has ended, the default blender goes
    // back to input 0.
    void Update(float dt);
    // With a root and a default pose: the root writes a copy of the default pose (pose, still holding the previous
    // result, is its previous pose), which then replaces pose with its matrices computed. Otherwise pose stays.
    void BuildPose(CSkeletalMesh_Pose& pose, bool rootMotion);

    // The first "object" child becomes the root; an element without one leaves the tree empty.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // [SECTION] Player operations

    // Plays the named sequence once (or looped) on the default sequence node from the start, its custom event at the
    // length minus offset (minus the blend time for a negative offset); the blender switches to input 1 when it has
    // two inputs. False when no set holds the sequence.
    bool PlayAnimSequence(const CString& name, bool loop, float blendTime, float offset) override;
    // The same with a sequence filed under the name as base name, chosen at random; the exact name when none is.
    bool PlayAnimSequenceVariation(const CString& name, bool loop, float blendTime, float offset) override;
    // Through the resource manager; a file that does not load adds nothing.
    void AddAnimationSet(const CFile& file) override;
    void RemoveAnimationSet(const CFile& file) override;
    void StopCurrentAnimSequence() override;
    float GetCurrentAnimSequencePlaybackPercentage() override;
    void RegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override;
    void UnRegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override;
    void SetPlaybackProperty(const CString& name, const CProperty& value) override;
    // Null when never set.
    const CProperty* GetPlaybackProperty(const CString& name) const;
    bool IsAnimSequencePlaying() const override;

    // Passed on to the tree's listeners.
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float time) override;

private:
    void GatherNodes();
    void BindSequences();
    bool PlaySequence(CAnimationSequence& sequence, bool loop, float blendTime, float offset);

    CSmartPointer<CAnimationSource_Base> RootNode;
    std::vector<CSmartPointer<CAnimationSource_Base>> Nodes;
    const CSkeletalMesh_Pose* DefaultPose = nullptr;
    std::vector<CSmartPointer<CResourceObject_AnimationSet>> AnimationSets;
    CWeakPointer<CAnimationSource_Sequence> DefaultSequenceNode;
    CWeakPointer<CAnimationSource_BlendList> DefaultSequenceBlenderNode;
    std::map<CString, std::unique_ptr<CProperty>> PlaybackProperties;
    // The one-shot switched the blender to input 1.
    bool PlayingOneShot = false;
    // Kept between builds so that a frame's build reuses its bone storage.
    CSkeletalMesh_Pose WorkPose;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationBlendTree)
