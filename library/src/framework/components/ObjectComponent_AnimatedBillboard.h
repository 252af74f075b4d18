#pragma once
// An icon whose picture is a sprite animation: a 2D animation tree made from an object template, given a 2D
// animation set, advanced every frame; the tree's pose (a flip-book page and the frame's rectangle) becomes the icon
// image and the square's texture coordinates. Animation-player calls (from world-object actions and scripts) are
// handed to the tree; without a tree each does nothing.

#include "framework/components/ObjectComponent_Icon.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"

class C2DAnimationPose;
class C2DAnimationTree;
class CResourceObject_2DAnimationSet;
class CResourceObject_ObjectTemplate;

class CObjectComponent_AnimatedBillboard : public CObjectComponent_Icon, public CInterface_SimpleAnimationPlayer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_AnimatedBillboard(const CIndexedString& name);
    ~CObjectComponent_AnimatedBillboard() override;

    // The icon's XML, then each "2DAnimation" child's "AnimationTree" and "AnimationSet", in document order.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A square not drawn in the last frame updates only while a sequence plays.
    bool ShouldUpdate(float dt) override;
    void Update(float dt) override;
    // The icon's activation, then (with an owner and a tree) the wiring and the first pose.
    void OnActivate() override;

    // Points the tree's world-object readers at the owner and takes its "CustomSequenceNode" and
    // "CustomSequenceBlendNode" as the default nodes.
    void InitialiseBlendTree();

    C2DAnimationTree* GetAnimationTree() const { return AnimationTree.Get(); }
    CResourceObject_2DAnimationSet* GetAnimationSet() const { return AnimationSet.Get(); }
    CResourceObject_ObjectTemplate* GetTreeTemplate() const { return TreeTemplate.Get(); }

    // [SECTION] Player operations, handed to the tree

    bool PlayAnimSequence(const CString& name, bool loop, float blendTime, float offset) override;
    bool PlayAnimSequenceVariation(const CString& name, bool loop, float blendTime, float offset) override;
    void StopCurrentAnimSequence() override;
    float GetCurrentAnimSequencePlaybackPercentage() override;
    void RegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override;
    void UnRegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override;
    void AddAnimationSet(const CFile& file) override;
    void RemoveAnimationSet(const CFile& file) override;
    void SetPlaybackProperty(const CString& name, const CProperty& value) override;
    bool IsAnimSequencePlaying() const override;

private:
    // Whether the square was drawn in one of the last two frames.
    bool WasDrawnLately() const;
    // The tree's pose becomes the image and the square's texture rectangle.
    void ShowPose();

    CSmartPointer<C2DAnimationTree> AnimationTree;
    CSmartPointer<CResourceObject_2DAnimationSet> AnimationSet;
    CSmartPointer<CResourceObject_ObjectTemplate> TreeTemplate;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_AnimatedBillboard)
