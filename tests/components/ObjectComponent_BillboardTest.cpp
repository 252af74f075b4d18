// Icons, billboards and animated billboards: their squares, placement with the owner, the icon's material, bounds and
// lighting tint, stored colours, and the animated billboard's tree, set and poses.

#include "framework/components/ObjectComponent_AnimatedBillboard.h"
#include "framework/components/ObjectComponent_Billboard.h"
#include "framework/components/ObjectComponent_Icon.h"
#include "framework/components/ObjectComponent_LightSource.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/graphics/GraphicsObject_SimpleBillboard.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "ComponentWorldSupport.h"
#include "graphics/2DAnimation/SpriteTestSupport.h"
#include "support/VectorNear.h"
#include "support/MathConstants.h"

#include <cmath>
#include <string>

namespace
{
// Turns +X onto +Y, so an offset of (10, 0, 0) on an owner turned this way ends up at (0, 10, 0).
const CQuaternion QuarterTurnAboutZ(0.0f, 0.0f, Half, Half);

// The base for all tests here. Shapes are built from XML text and attached to an owner in the
// world, and textures are registered by file name, so no image has to be loaded from disk.
class BillboardTest : public ComponentWorldTest
{
protected:
    // The xml text continues inside the open object tag, so it must bring the closing bracket
    // itself. Text before the bracket becomes attributes, as in "CameraFacing='false'>", and text
    // after it becomes child elements. The class name has to match T.
    template <class T> T* NewShape(CWorldObject& owner, const std::string& xml, const char* className)
    {
        T* shape = nullptr;
        CaptureStdoutOf([&] {
            shape = new T(CIndexedString(CString(className), CIndexedString::NoNumber));
            // Read before attaching, so the square is made from the finished settings.
            shape->ReadFromXML(*Parse(std::string("<object class='") + className + "' " + xml + "</object>"));
            Attach(owner, shape);
        });
        return shape;
    }
    // The default text only closes the tag, which gives an icon with nothing but default settings.
    CObjectComponent_Icon* NewIcon(CWorldObject& owner, const std::string& xml = ">")
    {
        return NewShape<CObjectComponent_Icon>(owner, xml, "CObjectComponent_Icon");
    }
    // A texture known to the resource manager under the file name.
    static CResourceObject_Texture* RegisterTexture(const char* file)
    {
        // The name is derived from the file just as a resource path in XML is looked up, so an
        // Image element with that path finds this very object.
        auto* texture = new CResourceObject_Texture(CResourceObject::GetResourceNameForFile(CFile(CString(file))));
        CResourceObject::ResourceManager.RegisterResource(*texture);
        return texture;
    }
};
} // namespace

// [SECTION] Icon

TEST_F(BillboardTest, IconSizeGivesTheSquareAndTwiceItsBoundsWhateverTheSign)
{
    // A missing y follows x: the first two cases give 30 in both directions although the default
    // size is 100.
    for (const char* size : {"<Size x='30'/>", "<Size x='-30'/>", "<Size x='30' y='-30'/>"})
    {
        CWorldObject* owner = NewObject("Marker");
        CObjectComponent_Icon* icon = NewIcon(*owner, std::string(">") + size);
        ASSERT_NE(icon->GetBillboard(), nullptr) << size;
        // Only the magnitude is checked, because the sign that the square keeps for a negative
        // size is left open.
        EXPECT_EQ(std::fabs(icon->GetBillboard()->GetSizeX()), 30.0f) << size;
        EXPECT_EQ(std::fabs(icon->GetBillboard()->GetSizeY()), 30.0f) << size;
        const C3DBox& bounds = icon->GetBounds();
        EXPECT_TRUE(bounds.Valid);
        // The bounds reach the full size to each side of the centre, 60 across for a square of 30,
        // and are flat in Z.
        EXPECT_EQ(bounds.Min, C3DVector(-30, -30, 0)) << size;
        EXPECT_EQ(bounds.Max, C3DVector(30, 30, 0)) << size;
    }
}

TEST_F(BillboardTest, IconBringsItsOwnBlendedMaterialWithItsImage)
{
    CResourceObject_Texture* image = RegisterTexture("marker.png");
    CWorldObject* owner = NewObject("Marker");
    CObjectComponent_Icon* icon = NewIcon(*owner, "><Image resource='marker.png'/>");
    EXPECT_EQ(icon->GetIconImage(), image);
    const CResourceObject_Material* material = icon->GetMaterial(0, 0);
    ASSERT_NE(material, nullptr);
    // A material of its own matters because the image is set on it. Setting it on the shared
    // default material would change everything else drawn with that one.
    EXPECT_NE(material, CSceneGraph::GetDefaultMaterial());
    EXPECT_EQ(icon->GetBillboard()->GetMaterial(0), material);
    EXPECT_EQ(material->GetTexture(0, 0), image);
    // Blending goes with depth writes switched off, so that a see-through square does not hide
    // what is drawn behind it later. Clamping keeps texture filtering from pulling in the opposite
    // edge of the image.
    EXPECT_TRUE(material->IsAlphaBlendEnabled(0));
    EXPECT_FALSE(material->IsDepthWriteEnabled(0));
    EXPECT_EQ(material->GetAlphaTestThreshhold(0), 0.5f);
    EXPECT_EQ(material->GetAddressModeU(0, 0), ADDRESS_Clamp);

    // A new image reaches the live material; an empty path clears it.
    CResourceObject_Texture* other = RegisterTexture("other.png");
    icon->ReadFromXML(*Parse("<object><Image resource='other.png'/></object>"));
    // The material pointer was fetched before the second read, so this also shows that the icon
    // changes its material in place and does not swap it for another.
    EXPECT_EQ(material->GetTexture(0, 0), other);
    icon->ReadFromXML(*Parse("<object><Image resource=''/></object>"));
    EXPECT_EQ(icon->GetIconImage(), nullptr);
    EXPECT_EQ(material->GetTexture(0, 0), nullptr);
}

// The owner's rotation may move the offset around the owner, but it is not passed on to the
// square, whose own rotation stays the identity.
TEST_F(BillboardTest, SquaresFollowTheOwnerPositionButNeverTurnWithIt)
{
    struct Case
    {
        const char* Flags;
        C3DVector Offset;
    };
    // Without the flag the quarter turn carries the offset from (10, 0, 0) to (0, 10, 0). With
    // IgnoreOwnerRotation it stays along X.
    for (const Case& c : {Case{"", C3DVector(0, 10, 0)}, Case{"<Flags IgnoreOwnerRotation='true'/>", C3DVector(10, 0, 0)}})
    {
        CWorldObject* owner = NewObject("Marker");
        owner->SetPositionAndRotation(C3DVector(100, 200, 300), QuarterTurnAboutZ);
        const std::string xml = std::string("><RelativeTranslation x='10' y='0' z='0'/>") + c.Flags;
        CObjectComponent_Icon* icon = NewIcon(*owner, xml);
        auto* billboard = NewShape<CObjectComponent_Billboard>(*owner, xml, "CObjectComponent_Billboard");
        for (const CGraphicsObject_SimpleBillboard* square : {icon->GetBillboard(), billboard->GetBillboard()})
        {
            ASSERT_NE(square, nullptr);
            ExpectNear(square->Position, C3DVector(100, 200, 300) + c.Offset, 1e-4f);
            EXPECT_TRUE(square->Rotation.IsIdentity());
            EXPECT_EQ(square->Scale, C3DVector(1, 1, 1));
        }
        // Only the position changes and the owner stays turned, so the offset must come out as
        // before. No Update is called, so the squares have to follow the move at once.
        owner->SetPosition(C3DVector(0, 0, 0));
        ExpectNear(icon->GetBillboard()->Position, c.Offset, 1e-4f);
        ExpectNear(billboard->GetBillboard()->Position, c.Offset, 1e-4f);
    }
}

// The camera-facing icon is given the same offset as the flat one, yet its square reports zero.
// The offset counts only where the axes are fixed.
TEST_F(BillboardTest, OnlyASquareLyingFlatTakesFixedAxesAndTheCentreOffset)
{
    CWorldObject* owner = NewObject("Marker");
    CObjectComponent_Icon* facing = NewIcon(*owner, "><CenterOffset x='5' y='6' z='0'/>");
    EXPECT_FALSE(facing->GetBillboard()->HasFixedAxes());
    EXPECT_EQ(facing->GetBillboard()->GetCenterOffset(), C3DVector(0, 0, 0));

    CObjectComponent_Icon* flat = NewIcon(
        *owner, "CameraFacing='false'><CenterOffset x='5' y='6' z='0'/><Flags PriorityGroup='PRIORITY_GROUP_WORLD'/>");
    const CGraphicsObject_SimpleBillboard* square = flat->GetBillboard();
    EXPECT_TRUE(square->HasFixedAxes());
    // Up along +Y and left along -X put the square in the XY plane, like a decal on the ground.
    EXPECT_EQ(square->GetFixedUpAxis(), C3DVector(0, 1, 0));
    EXPECT_EQ(square->GetFixedLeftAxis(), C3DVector(-1, 0, 0));
    EXPECT_EQ(square->GetCenterOffset(), C3DVector(5, 6, 0));

    auto* billboard = NewShape<CObjectComponent_Billboard>(*owner, "CameraFacing='false'>", "CObjectComponent_Billboard");
    EXPECT_TRUE(billboard->GetBillboard()->HasFixedAxes());

    // Written and read back into a fresh icon, the settings come back; reading the written XML into the live icon
    // keeps its square drawn.
    CXmlElement written(CString("object"));
    facing->WriteToXML(written, true);
    // The copy is not attached to any owner, so this pointer holds it. Its settings can be read
    // without a square in a scene.
    CSmartPointer<CObjectComponent_Icon> copy(new CObjectComponent_Icon(CIndexedString("Copy", CIndexedString::NoNumber)));
    CXmlElement flatWritten(CString("object"));
    flat->WriteToXML(flatWritten, true);
    CaptureStdoutOf([&] { copy->ReadFromXML(flatWritten); });
    EXPECT_FALSE(copy->IsCameraFacing());
    EXPECT_EQ(copy->GetCenterOffset(), C3DVector(5, 6, 0));
    EXPECT_EQ(copy->GetPriorityGroup(), CString("PRIORITY_GROUP_WORLD"));
    // Neither icon was given a size, so this is the default, unchanged by writing and reading.
    EXPECT_EQ(copy->GetSizeX(), 100.0f);
    CaptureStdoutOf([&] { facing->ReadFromXML(written); });
    // The square is fetched anew after the read, so it may have been replaced. What counts is that
    // the current one is attached to the scene graph.
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*facing->GetBillboard()));
}

// The two ambient lights add up to (2, 0.5, 0), which is clamped to (1, 0.5, 0) and multiplied by
// the icon's colour. The alpha of 0.5 comes from the icon alone.
TEST_F(BillboardTest, ALitIconTakesTheClampedLightTimesItsColourWithinAnIntervalAndAFrame)
{
    CWorldObject* lamps = NewObject("Lamps");
    for (const char* color : {"r='1' g='0.5' b='0'", "r='1' g='0' b='0'"})
    {
        // Both lights go on one owner, so each gets a name of its own.
        auto* light = new CObjectComponent_LightSource(Class_CObjectComponent_LightSource.GetUniqueObjectName());
        light->ReadFromXML(*Parse(std::string("<object><LightType type='Ambient'/><LightColor ") + color + "/></object>"));
        Attach(*lamps, light);
    }
    CWorldObject* owner = NewObject("Marker");
    CObjectComponent_Icon* icon =
        NewIcon(*owner, "><Flags DoLighting='true'/><Color r='1' g='1' b='1' a='0.5'/>");
    // Read from XML, the colour is only stored.
    EXPECT_EQ(icon->GetBillboard()->GetColor(), CColor(1, 1, 1, 1));
    icon->OnBeginPlay();
    const CResourceObject_Material* material = icon->GetMaterial(0, 0);
    const float frame = 1.0f / 30.0f;
    float elapsed = 0.0f;
    // The light is sampled at intervals and not on every update, so the loop steps until the
    // diffuse colour leaves white. The cap of one second ends the loop if that does not happen.
    while (material->GetDiffuseColor(0) == CColor(1, 1, 1, 1) && elapsed < 1.0f)
    {
        icon->Update(frame);
        elapsed += frame;
    }
    // The allowance is one interval, plus one frame because updates fall on whole frames, plus a
    // little for the rounding in the sum.
    EXPECT_LE(elapsed, CObjectComponent_Icon::LightingInterval + frame + 1e-4f);
    EXPECT_EQ(material->GetDiffuseColor(0), CColor(1, 0.5f, 0, 0.5f));
}

// [SECTION] Billboard

TEST_F(BillboardTest, ABillboardOnlyStoresItsXmlColourAndReportsNoneWhenNeverGivenOne)
{
    CWorldObject* owner = NewObject("Marker");
    auto* plain = NewShape<CObjectComponent_Billboard>(*owner, "><Size x='40' y='20'/>", "CObjectComponent_Billboard");
    // All zeros, alpha included, stands for a colour that was not set. The square itself is drawn
    // white in that case, as the tinted one below still is before SetColor.
    EXPECT_EQ(plain->GetColor(), CColor(0, 0, 0, 0));
    EXPECT_EQ(plain->GetBillboard()->GetSizeX(), 40.0f);
    EXPECT_EQ(plain->GetBillboard()->GetSizeY(), 20.0f);
    // The graphic shape's materials, not one of its own.
    EXPECT_EQ(plain->GetBillboard()->GetMaterial(0), plain->GetMaterial(0, 0));

    auto* tinted = NewShape<CObjectComponent_Billboard>(*owner, "><Color r='0.25' g='0.5' b='1' a='1'/>",
                                                        "CObjectComponent_Billboard");
    EXPECT_EQ(tinted->GetColor(), CColor(0.25f, 0.5f, 1, 1));
    EXPECT_EQ(tinted->GetBillboard()->GetColor(), CColor(1, 1, 1, 1));
    // Unlike reading from XML, the setter changes the stored colour and the live square together.
    tinted->SetColor(CColor(0, 1, 0, 1));
    EXPECT_EQ(tinted->GetBillboard()->GetColor(), CColor(0, 1, 0, 1));

    // Written and read back into a fresh billboard.
    CXmlElement written(CString("object"));
    tinted->WriteToXML(written, true);
    CSmartPointer<CObjectComponent_Billboard> copy(
        new CObjectComponent_Billboard(CIndexedString("Copy", CIndexedString::NoNumber)));
    CaptureStdoutOf([&] { copy->ReadFromXML(written); });
    // What was written is the colour from SetColor, not the one first read from XML.
    EXPECT_EQ(copy->GetColor(), CColor(0, 1, 0, 1));
    EXPECT_TRUE(copy->IsCameraFacing());
    EXPECT_EQ(copy->GetSizeX(), 100.0f);
}

// [SECTION] Animated billboard

namespace
{
// Registers everything the sprites refer to by path: a working tree, an empty tree, a template
// that is no tree, and an animation set with the sequences idle and wave that share the same
// frames.
class AnimatedBillboardTest : public BillboardTest
{
protected:
    void SetUp() override
    {
        BillboardTest::SetUp();
        RegisterTemplate("sprite.obx", SpriteTreeXml());
        RegisterTemplate("other.obx", "<object class='C2DAnimationTree' name='Other'/>");
        RegisterTemplate("notatree.obx", "<object class='C2DAnimationSource_Sequence'/>");
        const CString name = CResourceObject::GetResourceNameForFile(CFile(CString("walker.an2d")));
        auto* set = MakeSpriteSet(name.c_str(), {"idle", "wave"}, Frames);
        CResourceObject::ResourceManager.RegisterResource(*set);
        // Kept so that the tests can compare against the set and look up its sequences.
        Set = set;
    }
    void TearDown() override
    {
        // The set and its frames are let go before the base fixture takes down the world they were
        // made in.
        Set = nullptr;
        Frames = CSpriteFrames();
        BillboardTest::TearDown();
    }

    // Builds the object named by the class attribute, lets it read the same element and wraps both
    // in a template. The class must be known to the class manager, since the created object is
    // used without a check.
    static void RegisterTemplate(const char* file, const char* xml)
    {
        std::unique_ptr<CXmlElement> element = Parse(xml);
        CObjectBase* object =
            CClass::GetClassManager()->CreateClassFromName(element->getStringAttribute("class", CString::EmptyString));
        object->ReadFromXML(*element);
        // The XML element passes to the template here, so it must not be used after release. That
        // is why the object reads it first.
        auto* made = new CResourceObject_ObjectTemplate(CResourceObject::GetResourceNameForFile(CFile(CString(file))),
                                                        *object, element.release());
        CResourceObject::ResourceManager.RegisterResource(*made);
    }
    // The animation text keeps its order inside the 2DAnimation element, which matters to the
    // reader. Without an owner the sprite stays unattached, and the caller has to hold it.
    CObjectComponent_AnimatedBillboard* NewSprite(CWorldObject* owner, const std::string& animation)
    {
        auto* sprite = new CObjectComponent_AnimatedBillboard(CIndexedString("Sprite", CIndexedString::NoNumber));
        CaptureStdoutOf([&] {
            sprite->ReadFromXML(*Parse("<object><2DAnimation>" + animation + "</2DAnimation></object>"));
            if (owner)
                Attach(*owner, sprite);
        });
        return sprite;
    }

    // Each of the four frames covers a quarter of the texture's width and lasts a quarter of a
    // second. At 0.5 s the sprite shows frame 2, with its UVs starting at 0.5, and a sequence is
    // half done.
    CSpriteFrames Frames = MakeSpriteFrames("walker", 4, 0.25f);
    CSmartPointer<CResourceObject_2DAnimationSet> Set;
};
} // namespace

// The elements are read in order and a set is handed only to a tree that already exists. Here the
// set comes first: the sprite remembers it, but the tree made afterwards has none.
TEST_F(AnimatedBillboardTest, TheSetReachesOnlyATreeReadBeforeItAndTheFirstTreeStaysForTheSamePath)
{
    CSmartPointer<CObjectComponent_AnimatedBillboard> early(NewSprite(
        nullptr, "<AnimationSet resource='walker.an2d'/><AnimationTree resource='sprite.obx'/>"));
    EXPECT_EQ(early->GetAnimationSet(), Set.Get());
    ASSERT_NE(early->GetAnimationTree(), nullptr);
    EXPECT_EQ(early->GetAnimationTree()->GetNumAnimationSets(), 0u);

    CSmartPointer<CObjectComponent_AnimatedBillboard> sprite(NewSprite(
        nullptr, "<AnimationTree resource='sprite.obx'/><AnimationSet resource='walker.an2d'/>"));
    C2DAnimationTree* first = sprite->GetAnimationTree();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetNumAnimationSets(), 1u);

    // Neither the path already in use nor a template of another class may replace the tree, so the
    // pointer has to stay the same.
    CaptureStdoutOf([&] {
        sprite->ReadFromXML(*Parse("<object><2DAnimation><AnimationTree resource='sprite.obx'/></2DAnimation>"
                                   "<2DAnimation><AnimationTree resource='notatree.obx'/></2DAnimation></object>"));
    });
    EXPECT_EQ(sprite->GetAnimationTree(), first);
    CaptureStdoutOf([&] {
        sprite->ReadFromXML(*Parse("<object><2DAnimation><AnimationTree resource='other.obx'/></2DAnimation></object>"));
    });
    ASSERT_NE(sprite->GetAnimationTree(), first);
    // The new tree is named after its class and not after the template's object, which was called
    // Other.
    EXPECT_EQ(sprite->GetAnimationTree()->GetName().GetBaseString(), CString("C2DAnimationTree"));
    // A replacement tree starts without sets although the sprite still holds its own. The set is
    // not handed over again.
    EXPECT_EQ(sprite->GetAnimationTree()->GetNumAnimationSets(), 0u);
    EXPECT_EQ(sprite->GetAnimationSet(), Set.Get());
}

TEST_F(AnimatedBillboardTest, ActivationShowsTheFirstPoseAndADrawnSquareFollowsTheTree)
{
    CWorldObject* owner = NewObject("Sprite");
    // The tree comes before the set, so the set reaches it and there is a pose to show on
    // activation.
    CObjectComponent_AnimatedBillboard* sprite =
        NewSprite(owner, "<AnimationTree resource='sprite.obx'/><AnimationSet resource='walker.an2d'/>");
    const CGraphicsObject_SimpleBillboard* square = sprite->GetBillboard();
    ASSERT_NE(square, nullptr);
    // The icon is the idle sequence's flip-book instance, turned to the pose's frame.
    CResourceObject_FlipbookTextureInstance* idle =
        Set->FindSequence(CIndexedString(CString("idle"), CIndexedString::NoNumber))->GetTexture(0);
    EXPECT_EQ(sprite->GetIconImage(), idle);
    EXPECT_EQ(sprite->GetMaterial(0, 0)->GetTexture(0, 0), idle);
    // The pose picks both a page and a part of it: frame 0 is the first page with U from 0 to
    // 0.25.
    EXPECT_EQ(idle->GetCurrentPage(), Frames.Pages[0].Get());
    EXPECT_EQ(square->GetUVMin(), C2DVector(0.0f, 0.0f));
    EXPECT_EQ(square->GetUVMax(), C2DVector(0.25f, 1.0f));

    // Drawn in the last frame: the picture moves on with the tree.
    const_cast<CGraphicsObject_SimpleBillboard*>(square)->LastRenderedFrame = CSceneGraph::RenderedFrameCount;
    // No renderer runs here, so the test itself marks the square as drawn. That mark is what lets
    // the sprite update without a playing sequence.
    ASSERT_TRUE(sprite->ShouldUpdate(0.5f));
    sprite->Update(0.5f);
    // Half a second at a quarter of a second per frame gives frame 2, on its own page and with U
    // starting at 2 x 0.25 = 0.5.
    EXPECT_EQ(idle->GetCurrentPage(), Frames.Pages[2].Get());
    EXPECT_EQ(square->GetUVMin(), C2DVector(0.5f, 0.0f));

    // Off screen, the tree stands still unless a sequence plays.
    CSceneGraph::RenderedFrameCount += 3;
    EXPECT_FALSE(sprite->ShouldUpdate(0.1f));
    ASSERT_TRUE(sprite->PlayAnimSequence(CString("wave"), false, 0.0f, 0.0f));
    EXPECT_TRUE(sprite->IsAnimSequencePlaying());
    EXPECT_TRUE(sprite->ShouldUpdate(0.1f));
    // Not drawn lately: the tree runs but the picture is not rebuilt.
    sprite->Update(0.5f);
    // Half of wave's one second has passed, so the tree did advance although the square was not
    // drawn.
    EXPECT_FLOAT_EQ(sprite->GetCurrentAnimSequencePlaybackPercentage(), 0.5f);
    EXPECT_EQ(sprite->GetIconImage(), idle);
    // Frame 2 is left over from the last update that was drawn. It shows that the picture was not
    // touched.
    EXPECT_EQ(idle->GetCurrentPage(), Frames.Pages[2].Get());
    sprite->StopCurrentAnimSequence();
    EXPECT_FALSE(sprite->IsAnimSequencePlaying());
}

TEST_F(AnimatedBillboardTest, WithoutATreeEveryPlayerOperationDoesNothing)
{
    CResourceObject_Texture* image = RegisterTexture("still.png");
    CWorldObject* owner = NewObject("Sprite");
    auto* sprite = new CObjectComponent_AnimatedBillboard(CIndexedString("Sprite", CIndexedString::NoNumber));
    CaptureStdoutOf([&] {
        sprite->ReadFromXML(*Parse("<object><Image resource='still.png'/></object>"));
        Attach(*owner, sprite);
    });
    // No tree: activation keeps the icon's own image.
    EXPECT_EQ(sprite->GetIconImage(), image);
    // Playing reports false, so a caller can tell that nothing was started.
    EXPECT_FALSE(sprite->PlayAnimSequence(CString("wave"), true, 0.0f, 0.0f));
    EXPECT_FALSE(sprite->PlayAnimSequenceVariation(CString("wave"), true, 0.0f, 0.0f));
    EXPECT_FALSE(sprite->IsAnimSequencePlaying());
    EXPECT_EQ(sprite->GetCurrentAnimSequencePlaybackPercentage(), 0.0f);
    sprite->StopCurrentAnimSequence();
    // The calls from here to the listener's removal return nothing to check. They have to get
    // through without a tree to work on.
    sprite->AddAnimationSet(CFile(CString("walker.an2d")));
    sprite->RemoveAnimationSet(CFile(CString("walker.an2d")));
    sprite->SetPlaybackProperty(CString("speed"), CProperty_Float(2.0f));
    CAnimationSequenceEventListener listener;
    sprite->RegisterAnimationEventListener(listener);
    sprite->UnRegisterAnimationEventListener(listener);
    sprite->Update(1.0f);
    EXPECT_EQ(sprite->GetIconImage(), image);
}

namespace
{
// Takes the billboard off its owner when told of an event.
class CRemover : public CAnimationSequenceEventListener
{
public:
    // Runs in the middle of the billboard's own Update. The event is counted first, and the
    // remover lives on the test's stack, so its count can still be read after the billboard is
    // gone.
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase*, float) override
    {
        ++Events;
        // Without an owner and a target it only counts.
        if (Owner && Target)
            Owner->RemoveObjectComponent(*Target, true);
    }
    CWorldObject* Owner = nullptr;
    CObjectComponentBase* Target = nullptr;
    int Events = 0;
};
} // namespace

TEST_F(AnimatedBillboardTest, AListenerThatRemovesTheBillboardDuringItsUpdateEndsTheUpdate)
{
    CWorldObject* owner = NewObject("Sprite");
    CObjectComponent_AnimatedBillboard* sprite =
        NewSprite(owner, "<AnimationTree resource='sprite.obx'/><AnimationSet resource='walker.an2d'/>");
    // Goes to null when the billboard is destroyed, so its end can be checked without touching the
    // object itself.
    CWeakPointer<CObjectComponentBase> held(sprite);
    // Marked as drawn, so the update would go on to rebuild the picture once the tree has run.
    // That is the step that must not happen on a removed billboard.
    const_cast<CGraphicsObject_SimpleBillboard*>(sprite->GetBillboard())->LastRenderedFrame =
        CSceneGraph::RenderedFrameCount;
    CRemover remover;
    remover.Owner = owner;
    remover.Target = sprite;
    sprite->RegisterAnimationEventListener(remover);
    // Wave lasts one second, so the update of two seconds below passes its end and sends the
    // event.
    ASSERT_TRUE(sprite->PlayAnimSequence(CString("wave"), false, 0.0f, 0.0f));

    // The one-shot's event comes at its end, inside the update that passes it.
    CaptureStdoutOf([&] { sprite->Update(2.0f); });
    // From here on the sprite pointer must not be used. Only the remover, the weak pointer and the
    // owner are asked.
    EXPECT_EQ(remover.Events, 1);
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(owner->GetObjectComponent(Class_CObjectComponent_AnimatedBillboard), nullptr);
}
