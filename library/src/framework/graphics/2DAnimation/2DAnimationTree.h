#pragma once
// The sprite animation player of an animated billboard: a tree of 2D animation nodes under one root, read from XML,
// a stack of 2D animation sets from which the sequence nodes are bound by name, named playback properties that nodes
// read, and the default sequence and blender nodes the player operations act on. Its owner calls Update and then
// BuildPose; the pose names the flip-book instance and rectangle to show. It runs on the shared tree player with the
// player's own blender switch: playing a sequence only makes the default blender's input 1 active and its end input 0
// (no cross-fade, the custom event switches nothing); the root writes the caller's pose directly.

#include "framework/core/ObjectBase.h"
#include "framework/graphics/2DAnimation/2DAnimationSetStack.h"
#include "framework/graphics/2DAnimation/2DAnimationSetStackListener.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_Sequence.h"
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"

class C2DAnimationPose;
class C2DAnimationTree;
using C2DAnimationTreePlayer =
    TAnimationTreePlayer<C2DAnimationTree, C2DAnimationSource_Base, C2DAnimationSource_Sequence,
                         C2DAnimationSource_BlendList, CResourceObject_2DAnimationSet, C2DAnimationSequence,
                         C2DAnimationSetStack, C2DAnimationSetStackListener>;

class C2DAnimationTree : public CObjectBase, public C2DAnimationTreePlayer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationTree(const CIndexedString& name);
    ~C2DAnimationTree() override;

    using C2DAnimationTreePlayer::AddAnimationSet;
    using C2DAnimationTreePlayer::PlayAnimSequence;
    using C2DAnimationTreePlayer::RemoveAnimationSet;

    // Null keeps the default node (ClearTree clears it).
    void SetDefaultSequenceNode(C2DAnimationSource_Sequence* node)
    {
        if (node)
            C2DAnimationTreePlayer::SetDefaultSequenceNode(node);
    }
    // The root node writes the caller's pose; without a root it stays as the caller made it.
    void BuildPose(C2DAnimationPose& pose);

    // Every "object" child that is a 2D node becomes the root in turn, so the last one is; reading does not clear
    // the tree.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationTree)
