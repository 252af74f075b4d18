#pragma once
// The sprite animation player of an animated billboard: a tree of 2D animation nodes under one root, read from XML,
// a stack of 2D animation sets from which the sequence nodes are bound by name, named playback properties that nodes
// read, and the default sequence and blender nodes the player operations act on. Its owner calls Update and then
// BuildPose; the pose names the flip-book instance and rectangle to show. Unlike the skeletal tree, playing a
// sequence only switches the default blender to input 1 and its end back to 0 (no cross-fade, the custom event
// switches nothing), and the root writes the caller's pose directly.

#include "framework/core/ObjectBase.h"
#include "framework/graphics/2DAnimation/2DAnimationSetStack.h"
#include "framework/graphics/2DAnimation/2DAnimationSetStackListener.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_Sequence.h"
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"

class C2DAnimationPose;
class C2DAnimationTree;
using C2DAnimationTreePlayer =
    TAnimationTreePlayer<C2DAnimationTree, C2DAnimationSource_Base, C2DAnimationSource_Sequence,
                         C2DAnimationSource_BlendList, CResourceObject_2DAnimationSet, C2DAnimationSequence,
                         C2DAnimationSetStack, C2DAnimationSetStackListener>;

class C2DAnimationTree : public CObjectBase, public CAnimationSequenceEventListener, public C2DAnimationTreePlayer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationTree(const CIndexedString& name);
    ~C2DAnimationTree() override;

    using C2DAnimationTreePlayer::AddAnimationSet;
    using C2DAnimationTreePlayer::PlayAnimSequence;
    using C2DAnimationTreePlayer::RemoveAnimationSet;

    // The root node's update; nothing without a root.
    void Update(float dt) { UpdateRoot(dt); }
    // The root node writes the caller's pose; without a root it stays as the caller made it.
    void BuildPose(C2DAnimationPose& pose);

    // Every "object" child that is a 2D node becomes the root in turn, so the last one is; reading does not clear
    // the tree.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // The default sequence node's events, passed on to every listener. At the end a default blender of two inputs or
    // more goes back to input 0 first.
    void OnAnimationSequenceBegin(CAnimationSequenceBase* sequence) override;
    void OnAnimationSequenceEnd(CAnimationSequenceBase* sequence) override;
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float fraction) override;
    void OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence, const CIndexedString& note,
                                      float fraction) override;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationTree)
