/*
 * Drives an icon's image and texture coordinates from a 2D animation tree. Reading the XML creates
 * the tree from a template and adds the animation set to it; activation wires the tree to the
 * owner and shows a first pose; after that each update advances the tree and copies its pose to
 * the billboard if that was drawn recently. Advancing the tree can call listeners that replace the
 * tree or delete the component, so both are held or watched across the call. The player methods
 * forward to the tree and tolerate its absence.
 */
#include "framework/components/ObjectComponent_AnimatedBillboard.h"

#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "framework/graphics/GraphicsObject_SimpleBillboard.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

CObjectComponent_AnimatedBillboard::CObjectComponent_AnimatedBillboard(const CIndexedString& name)
    : CObjectComponent_Icon(name)
{
}

CObjectComponent_AnimatedBillboard::~CObjectComponent_AnimatedBillboard() = default;

// [SECTION] XML

void CObjectComponent_AnimatedBillboard::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_Icon::ReadFromXML(element);
    for (const CXmlElement* group = element.getFirstChild(); group; group = group->getNextElement())
    {
        if (group->isTextElement() || !group->hasTagName("2DAnimation"))
            continue;
        for (const CXmlElement* child = group->getFirstChild(); child; child = child->getNextElement())
        {
            if (child->isTextElement())
                continue;
            if (child->hasTagName("AnimationTree"))
            {
                const CString& path = child->getStringAttribute("resource", CString::EmptyString);
                auto* loaded = path.empty() ? nullptr
                                            : dynamic_cast<CResourceObject_ObjectTemplate*>(
                                                  CResourceObject::ResourceManager.GetResource(
                                                      CFile(path), Class_CResourceObject_ObjectTemplate, true));
                // A template that fails to load, is already in use or does not hold a 2D animation
                // tree leaves the present tree alone. Reading the same resource twice therefore
                // keeps the running tree and its playback state instead of starting afresh.
                if (!loaded || loaded == TreeTemplate.Get() || !loaded->TemplateObject ||
                    !loaded->TemplateObject->GetClass().IsA(Class_C2DAnimationTree))
                    continue;
                CObjectBase* made = loaded->CreateObjectInstance(nullptr);
                auto* tree = dynamic_cast<C2DAnimationTree*>(made);
                // An instance of the wrong type has no other owner yet, so it is deleted here;
                // deleting null is harmless if creation failed.
                if (!tree)
                {
                    delete made;
                    continue;
                }
                // Template and tree change together, and only once the instance has proved to be a
                // tree, so WriteToXML names the template the live tree came from.
                TreeTemplate = loaded;
                AnimationTree = tree;
            }
            else if (child->hasTagName("AnimationSet"))
            {
                const CString& path = child->getStringAttribute("resource", CString::EmptyString);
                // An empty path or a resource of another type clears the held set, whereas a bad
                // tree path above keeps the old tree.
                AnimationSet = path.empty() ? nullptr
                                            : dynamic_cast<CResourceObject_2DAnimationSet*>(
                                                  CResourceObject::ResourceManager.GetResource(
                                                      CFile(path), Class_CResourceObject_2DAnimationSet, true));
                // The set can only be added to a tree that exists by now, so "AnimationTree" has
                // to come before "AnimationSet" in the document.
                if (AnimationSet && AnimationTree)
                    AnimationTree->AddAnimationSet(*AnimationSet);
            }
        }
    }
}

void CObjectComponent_AnimatedBillboard::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_Icon::WriteToXML(element, full);
    auto* animation = new CXmlElement(CString("2DAnimation"));
    element.addChildElement(animation);
    // Resources and tags are paired by index. The tree comes first because ReadFromXML hands the
    // set to a tree it has already made.
    const CResourceObject* resources[] = {TreeTemplate.Get(), AnimationSet.Get()};
    const char* const tags[] = {"AnimationTree", "AnimationSet"};
    for (int i = 0; i < 2; ++i)
    {
        auto* child = new CXmlElement(CString(tags[i]));
        animation->addChildElement(child);
        // Both elements are written even when nothing is held, with an empty path in that case.
        child->setAttribute(CString("Resource"), resources[i] ? resources[i]->GetFileSource().GetRelativePathName(false)
                                                              : CString::EmptyString);
    }
}

// [SECTION] Activation and update

void CObjectComponent_AnimatedBillboard::InitialiseBlendTree()
{
    if (AnimationTree)
        AnimationTree->WireToWorldObject(GetOwner());
}

// Needs a non-null AnimationTree, which it does not check: OnActivate and Update first make sure
// that the member still equals the non-null tree they hold.
void CObjectComponent_AnimatedBillboard::ShowPose()
{
    C2DAnimationPose pose;
    AnimationTree->BuildPose(pose);
    SetIconImage(pose.FlipbookTexture.Get());
    // The texture rectangle belongs to the page just set, so the two are changed together; without
    // a square only the image is set.
    if (CGraphicsObject_SimpleBillboard* square = GetBillboard())
        square->SetUVs(pose.UVMin, pose.UVMax);
}

void CObjectComponent_AnimatedBillboard::OnActivate()
{
    CObjectComponent_Icon::OnActivate();
    // Without a tree there is nothing to wire and no pose to show: the icon keeps its image.
    const CSmartPointer<C2DAnimationTree> tree = AnimationTree;
    if (!GetOwner() || !tree)
        return;
    InitialiseBlendTree();
    // A listener told of an event may remove this component: it is looked at again only while alive.
    const CWeakPointer<CObjectComponent_AnimatedBillboard> self(this);
    // A step of one millisecond gives the tree an update before its first pose is built, while
    // hardly moving the animation on.
    tree->Update(0.001f);
    // The weak pointer has to be tested first, because reading AnimationTree is only valid while
    // the component lives. The second test skips the pose if a listener has swapped or dropped the
    // tree.
    if (self.Get() && AnimationTree == tree)
        ShowPose();
}

bool CObjectComponent_AnimatedBillboard::WasDrawnLately() const
{
    const CGraphicsObject_SimpleBillboard* square = GetBillboard();
    // With 100 frames rendered, a square last drawn in frame 99 gives 1 and counts as recent,
    // while one last drawn in frame 98 gives 2 and does not. Having no square counts as recent
    // too, so ShouldUpdate does not hold such a component back.
    return !square || CSceneGraph::RenderedFrameCount - square->LastRenderedFrame < 2;
}

bool CObjectComponent_AnimatedBillboard::ShouldUpdate(float)
{
    // The second condition keeps a playing sequence advancing off screen, where the first alone
    // would freeze it until the square was drawn again.
    return WasDrawnLately() || IsAnimSequencePlaying();
}

void CObjectComponent_AnimatedBillboard::Update(float dt)
{
    CObjectComponent_Icon::Update(dt);
    // Held: a listener told of an event may end this component's tree, or remove the component itself.
    const CSmartPointer<C2DAnimationTree> tree = AnimationTree;
    if (!tree)
        return;
    const CWeakPointer<CObjectComponent_AnimatedBillboard> self(this);
    tree->Update(dt);
    // If a listener removed the component during the tree's update, no member may be touched from
    // here on; the local smart pointer has kept the tree itself alive until its update returned.
    if (!self.Get())
        return;
    // Off screen the tree still advances, but building a pose nobody sees is skipped.
    if (GetBillboard() && WasDrawnLately() && AnimationTree == tree)
        ShowPose();
}

// [SECTION] Player operations, handed to the tree

bool CObjectComponent_AnimatedBillboard::PlayAnimSequence(const CString& name, bool loop, float blendTime, float offset)
{
    // Returns false without a tree, just as when the tree itself refuses the sequence.
    return AnimationTree && AnimationTree->PlayAnimSequence(name, loop, blendTime, offset);
}

bool CObjectComponent_AnimatedBillboard::PlayAnimSequenceVariation(const CString& name, bool loop, float blendTime,
                                                                   float offset)
{
    return AnimationTree && AnimationTree->PlayAnimSequenceVariation(name, loop, blendTime, offset);
}

void CObjectComponent_AnimatedBillboard::StopCurrentAnimSequence()
{
    if (AnimationTree)
        AnimationTree->StopCurrentAnimSequence();
}

float CObjectComponent_AnimatedBillboard::GetCurrentAnimSequencePlaybackPercentage()
{
    return AnimationTree ? AnimationTree->GetCurrentAnimSequencePlaybackPercentage() : 0.0f;
}

void CObjectComponent_AnimatedBillboard::RegisterAnimationEventListener(CAnimationSequenceEventListener& listener)
{
    if (AnimationTree)
        AnimationTree->RegisterAnimationEventListener(listener);
}

void CObjectComponent_AnimatedBillboard::UnRegisterAnimationEventListener(CAnimationSequenceEventListener& listener)
{
    if (AnimationTree)
        AnimationTree->UnRegisterAnimationEventListener(listener);
}

void CObjectComponent_AnimatedBillboard::AddAnimationSet(const CFile& file)
{
    if (AnimationTree)
        AnimationTree->AddAnimationSet(file);
}

void CObjectComponent_AnimatedBillboard::RemoveAnimationSet(const CFile& file)
{
    if (AnimationTree)
        AnimationTree->RemoveAnimationSet(file);
}

void CObjectComponent_AnimatedBillboard::SetPlaybackProperty(const CString& name, const CProperty& value)
{
    if (AnimationTree)
        AnimationTree->SetPlaybackProperty(name, value);
}

bool CObjectComponent_AnimatedBillboard::IsAnimSequencePlaying() const
{
    return AnimationTree && AnimationTree->IsAnimSequencePlaying();
}
