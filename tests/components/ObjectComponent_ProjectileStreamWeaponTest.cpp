// The projectile stream weapon: elements that fly, grow, hit, turn into fading impacts and draw as point sprites or
// flat quads; its health cost, launch speed, slot reuse and XML.

#include "components/PhysicsBodySupport.h"
#include "components/QuadReading.h"

#include "Platform/opengles/ClientRenderStateManager.h"
#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_Faction.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_ProjectileStreamWeapon.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "support/PooledSounds.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CElement = CObjectComponent_ProjectileStreamWeapon::CProjectileData;

// Chooses one audio data for every note and writes the notes down.
class CChooseData : public CAudioSamplerPlaybackNode
{
public:
    // The node keeps the data alive through its smart pointer but holds the notes only by
    // reference, so the vector must outlive the node.
    CChooseData(CResourceObject_AudioDataBase* data, std::vector<int>& notes) : Data(data), Notes(notes) {}
    // Picking a sample adds one note, so the length of the vector tells how many times the sampler
    // asked for data. The unnamed int and the property map play no part in the choice.
    void Process(CAudioSamplePlaybackData& data, int note, int, const CManagedPropertyMap<CIndexedString>&) override
    {
        Notes.push_back(note);
        data.AudioData = Data.Get();
    }
    CSmartPointer<CResourceObject_AudioDataBase> Data;
    std::vector<int>& Notes;
};

// Fixture with a gunner at hand for the weapons. The tests fire, call Update by hand with chosen
// frame times, and then read the weapon's elements and the batches of its primitive list.
class StreamWeaponTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Gunner = NewObject("gunner");
        TheWorld->WorldTime = 1.0;
    }
    void TearDown() override
    {
        // The fixture's references go first, while what the base class set up still stands.
        Materials.clear();
        PhysicsBodyTest::TearDown();
    }

    // A weapon read from the XML on the gunner, which is its wielder by default; flying elements draw with
    // "bolt".
    CObjectComponent_ProjectileStreamWeapon* Stream(const std::string& xml = "<c/>")
    {
        // The XML is read before the weapon is attached, so it joins the gunner with its settings
        // in place. Whatever the reading prints is captured and dropped.
        auto* weapon = new CObjectComponent_ProjectileStreamWeapon(Named("hose"));
        CaptureStdoutOf([&] { weapon->ReadFromXML(*Parse(xml)); });
        // Set after the XML is read, so this material is the one in use whatever the XML holds.
        weapon->ProjectileMaterial = Material("bolt");
        Attach(*Gunner, weapon);
        return weapon;
    }
    // A material with one render pass.
    CResourceObject_Material* Material(const char* name)
    {
        auto* material = new CResourceObject_Material(Named(name));
        CaptureStdoutOf([&] {
            material->ReadFromXML(*Parse("<m><Array><object class='RenderPass' Index='0'/></Array></m>"));
        });
        // The fixture shares ownership, so the raw pointer returned here stays valid until
        // TearDown even if no weapon takes the material.
        Materials.emplace_back(material);
        return material;
    }
    // A solid wall from x0 to x1 across the line of fire, with health.
    CWorldObjectBase* Wall(float x0, float x1, const char* name = "wall")
    {
        // The box reaches 50 to each side in y and z, so an element flying along the x axis cannot
        // miss it. The damage checks count down from the health component's starting 10.
        auto* body = Body<CObjectComponent_Physics>(Solid(C3DVector(x0, -50, -50), C3DVector(x1, 50, 50)), C3DVector(),
                                                    name);
        Attach(*body->GetOwner(), new CObjectComponent_Health(Named("Health")));
        return body->GetOwner();
    }
    // Null means that the last Update made no batch for this material. That differs from an empty
    // vector, which is what a batch of quads gives. The pointer leads into the weapon's own list,
    // so the tests fetch it again after each Update.
    static const std::vector<CPointSpritePrimitive>* Sprites(const CObjectComponent_ProjectileStreamWeapon& weapon,
                                                              const CResourceObject_Material* material)
    {
        const auto& lists = weapon.GetPrimitiveList()->GetPrimitiveLists();
        const auto found = lists.find(material);
        return found == lists.end() ? nullptr : &found->second->PointSprites;
    }
    // The object must have a health component, as there is no null check.
    static float HealthOf(CWorldObjectBase* object) { return object->GetHealthComponent()->GetHealth(); }

    CWorldObject* Gunner = nullptr;
    std::vector<CSmartPointer<CResourceObject_Material>> Materials;
};
} // namespace

// Three frames of 1 s take the time from 3 to exactly 0, and at 0 the element still flies; it is
// freed only once its time is below 0. Size 20 is drawn as 30, one and a half times as much.
TEST_F(StreamWeaponTest, ByDefaultAnElementLivesThreeSecondsAndDrawsAtHalfSizeThirty)
{
    auto* weapon = Stream();
    // A shot is an element in the weapon's own array and not a world object, so there is nothing
    // to return.
    EXPECT_EQ(weapon->FireProjectile(), nullptr);
    ASSERT_EQ(weapon->GetElements().size(), 1u);
    const CElement& element = weapon->GetElements()[0];
    EXPECT_EQ(element.Time, 3.0f);
    EXPECT_EQ(element.Size, 20.0f);
    EXPECT_EQ(element.Velocity, C3DVector(300, 0, 0));
    EXPECT_EQ(weapon->CurrentAmmo, 9);

    for (int frame = 0; frame < 3; ++frame)
    {
        weapon->Update(1.0f);
        ASSERT_NE(Sprites(*weapon, weapon->ProjectileMaterial.Get()), nullptr);
        const std::vector<CPointSpritePrimitive>& sprites = *Sprites(*weapon, weapon->ProjectileMaterial.Get());
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0].Size, 30.0f);
        // The sprite shows the position after the frame's move: 300, 600, then 900.
        EXPECT_EQ(sprites[0].Position, C3DVector(300.0f * (frame + 1), 0, 0));
        EXPECT_EQ(weapon->GetElements()[0].State, CElement::Flying);
        EXPECT_TRUE(weapon->GetPrimitiveList()->Visible);
    }
    // Its time runs out below 0: drawn in that last frame, then free, leaving no impact.
    weapon->Update(0.5f);
    EXPECT_EQ(weapon->GetElements()[0].State, CElement::Free);
    // With its only element free, this frame has nothing to draw, so the list is hidden.
    weapon->Update(0.5f);
    EXPECT_FALSE(weapon->GetPrimitiveList()->Visible);

    // The next shot takes the free slot.
    weapon->FireProjectile();
    // Slot 0 is flying again by now, so this shot finds no free slot and the array grows to two.
    weapon->FireProjectile();
    EXPECT_EQ(weapon->GetElements().size(), 2u);
    EXPECT_EQ(weapon->GetElements()[0].State, CElement::Flying);
}

TEST_F(StreamWeaponTest, AnEndSizeGrowsTheElementOverItsLifetime)
{
    // After 1 s of a 2 s lifetime, the size is half the way from 20 to 40, which is 30. A negative
    // EndSize means no growth, and a lifetime of 0 keeps the size at 20 instead of dividing by
    // zero.
    struct Case
    {
        const char* Xml;
        float After1s;
    } const cases[] = {{"<c><ProjectileStream EndSize='40' Lifetime='2'/></c>", 30.0f},
                       {"<c><ProjectileStream EndSize='-1' Lifetime='2'/></c>", 20.0f},
                       {"<c><ProjectileStream EndSize='40' Lifetime='0'/></c>", 20.0f}};
    for (const Case& c : cases)
    {
        auto* weapon = Stream(c.Xml);
        weapon->FireProjectile();
        weapon->Update(0.5f);
        // Two frames of 0.5 s rather than one of 1 s, so growth has to add up across frames.
        weapon->Update(0.5f);
        EXPECT_FLOAT_EQ(weapon->GetElements()[0].Size, c.After1s) << c.Xml;
    }
}

TEST_F(StreamWeaponTest, AHitBecomesAnImpactThatDamagesGrowsAndFades)
{
    CWorldObjectBase* wall = Wall(50, 60);
    auto* weapon = Stream("<c><ProjectileStream ImpactEndSize='70' Damage='2'/></c>");
    weapon->ImpactMaterial = Material("flash");
    weapon->FireProjectile();
    // 150 along in the frame; the swept box of size 20 meets the wall at 30, a fifth of the way.
    weapon->Update(0.5f);
    // The reference stays good because nothing is fired after this, so the array does not grow.
    const CElement& element = weapon->GetElements()[0];
    EXPECT_EQ(element.State, CElement::Impact);
    EXPECT_NEAR(element.Position.X, 30.0f, 1e-3f);
    // Damage 2 from a health of 10.
    EXPECT_EQ(HealthOf(wall), 8.0f);
    // The blame goes to the wielder, which is the gunner because no other was set.
    EXPECT_EQ(wall->GetHealthComponent()->GetLastAttacker(), Gunner);
    const std::vector<CPointSpritePrimitive>* impacts = Sprites(*weapon, weapon->ImpactMaterial.Get());
    ASSERT_TRUE(impacts && impacts->size() == 1u);
    // The impact is drawn in the very frame of the hit, at its starting size and full white,
    // before any of its time is taken off.
    EXPECT_EQ((*impacts)[0].Size, 50.0f);
    EXPECT_EQ((*impacts)[0].Color, CColor(1, 1, 1, 1));

    // The hit frame's 0.5 s was charged after drawing and left the impact at time 0. This frame
    // therefore draws it at the end size and fully faded, and only then does its time fall below 0
    // and free the slot.
    weapon->Update(0.25f);
    impacts = Sprites(*weapon, weapon->ImpactMaterial.Get());
    ASSERT_TRUE(impacts && impacts->size() == 1u);
    EXPECT_FLOAT_EQ((*impacts)[0].Size, 70.0f);
    EXPECT_FLOAT_EQ((*impacts)[0].Color.a, 0.0f);
    EXPECT_EQ(weapon->GetElements()[0].State, CElement::Free);
    // Damage is dealt once, at the hit; a later frame of the same impact takes nothing more.
    EXPECT_EQ(HealthOf(wall), 8.0f);
}

TEST_F(StreamWeaponTest, TheWielderAndTheWeaponsObjectNeitherStopNorShowTheElement)
{
    Body<CObjectComponent_Physics>(Solid(C3DVector(40, -50, -50), C3DVector(45, 50, 50)), C3DVector(), "holder");
    CWorldObjectBase* holder = TheWorld->GetObjectByName(Named("holder"));
    auto* weapon = Stream();
    // The wielder is now a different object from the gunner that carries the weapon, so the two
    // exclusions are tested apart.
    weapon->SetWielder(holder);
    // The weapon's own object stands in the way too.
    Attach(*Gunner, new CObjectComponent_Physics(Named("Body")));
    // The component is attached first because it is reached here through its owner.
    CaptureStdoutOf([&] {
        Gunner->GetPhysicsComponent()->ReadFromXML(*Parse(Solid(C3DVector(5, -50, -50), C3DVector(8, 50, 50))));
    });
    weapon->FireProjectile();
    weapon->Update(0.2f);
    EXPECT_EQ(weapon->GetElements()[0].State, CElement::Flying);
    EXPECT_EQ(weapon->GetElements()[0].Position, C3DVector(60, 0, 0));
    // The element moved its full 300 x 0.2 = 60 and still flies, yet it has no batch: in a frame
    // whose sweep meets an excluded object it is not drawn.
    EXPECT_EQ(Sprites(*weapon, weapon->ProjectileMaterial.Get()), nullptr);
}

TEST_F(StreamWeaponTest, AnImmuneFactionGetsTheImpactAndItsSoundButNoDamage)
{
    CWorldObjectBase* turret = Wall(50, 60, "turret");
    Attach(*turret, new CObjectComponent_Faction(Named("Faction")))->Faction = CString("turret");
    CWorldObjectBase* crate = Wall(-60, -50, "crate");
    // Barrel 0 keeps its default and fires forward at the turret, while barrel 1 is turned by 180
    // degrees and fires back at the crate. One shot thus gives two elements, in barrel order.
    auto* weapon = Stream("<c><ImmuneFaction index='0' name='turret'/><Barrel index='1' yaw='180'/></c>");
    CSmartPointer<CResourceObject_AudioData> zap(new CResourceObject_AudioData(CString("zap")));
    CSmartPointer<CResourceObject_AudioSamplePlayer> player(new CResourceObject_AudioSamplePlayer(CString("hit")));
    std::vector<int> notes;
    // The node writes into the local notes, which are declared before the weapon fires and last to
    // the end of the test.
    player->SetRootNode(new CChooseData(zap.Get(), notes));
    weapon->ImpactSound = player.Get();
    Gunner->SetPosition(C3DVector(0, 0, 0));
    CGameComponent* found = nullptr;
    ASSERT_TRUE(Game->GetGameComponent(&found, Class_CGameComponent_AudioSystem));
    auto* audio = static_cast<CGameComponent_AudioSystem*>(found);
    CPooledSounds pooled(*audio);

    weapon->FireProjectile();
    weapon->Update(0.5f);
    EXPECT_EQ(weapon->GetElements()[0].State, CElement::Impact);
    EXPECT_EQ(weapon->GetElements()[1].State, CElement::Impact);
    // The immune turret keeps its 10, while the crate loses the default damage of 1.
    EXPECT_EQ(HealthOf(turret), 10.0f);
    EXPECT_EQ(HealthOf(crate), 9.0f);
    // Both have health: note 1 each, played where the weapon is.
    EXPECT_EQ(notes, (std::vector<int>{1, 1}));
    const std::vector<SPooledSound> sounds = pooled.Started();
    ASSERT_EQ(sounds.size(), 2u);
    // The gunner stands at the origin, whereas the impacts lie near x = 30 and x = -30, so this
    // position cannot be that of a hit.
    EXPECT_EQ(sounds[0].Position, C3DVector());
}

TEST_F(StreamWeaponTest, TheImpactColourFollowsTheImpactMaterialsSourceFactor)
{
    // Factor -1 stands for no impact material, and its colours are not read. With SrcAlpha the
    // fade is in the alpha, with SrcColor it is in red, green and blue while alpha stays 1, and
    // with One the colour is zero from the start.
    struct Case
    {
        int Factor;
        CColor Fresh;
        CColor Half;
    } const cases[] = {{-1, CColor(1, 1, 1, 1), CColor(1, 1, 1, 0.5f)},
                       {RSBLEND_SrcAlpha, CColor(1, 1, 1, 1), CColor(1, 1, 1, 0.5f)},
                       {RSBLEND_SrcColor, CColor(1, 1, 1, 1), CColor(0.5f, 0.5f, 0.5f, 1)},
                       {RSBLEND_One, CColor(0, 0, 0, 0), CColor(0, 0, 0, 0)}};
    for (const Case& c : cases)
    {
        auto* weapon = Stream();
        CResourceObject_Material* flash = Material("flash");
        if (c.Factor >= 0)
        {
            flash->SetAlphaBlendSrcFactor(static_cast<ERenderStateBlendFactor>(c.Factor), 0);
            weapon->ImpactMaterial = flash;
        }
        // A ready-made impact put straight into the weapon, so no wall or flight is needed.
        CElement impact;
        impact.State = CElement::Impact;
        impact.Time = 0.5f;
        weapon->AddProjectile(impact);
        // Drawing comes before the time is charged: this frame shows the fresh colour and then
        // leaves 0.25 of the 0.5 s. The frame of no time further down draws that half-faded state
        // without ageing it.
        weapon->Update(0.25f);
        const std::vector<CPointSpritePrimitive>* drawn = Sprites(*weapon, weapon->ImpactMaterial.Get());
        if (c.Factor < 0)
        {
            // Without an impact material the impact's batch is skipped.
            EXPECT_FALSE(weapon->GetPrimitiveList()->Visible);
            continue;
        }
        ASSERT_TRUE(drawn && drawn->size() == 1u) << c.Factor;
        EXPECT_EQ((*drawn)[0].Color, c.Fresh) << c.Factor;
        weapon->Update(0.0f);
        drawn = Sprites(*weapon, weapon->ImpactMaterial.Get());
        ASSERT_TRUE(drawn && drawn->size() == 1u) << c.Factor;
        EXPECT_EQ((*drawn)[0].Color, c.Half) << c.Factor;
    }
}

// The facing along z and the one along x, which is the line of flight, must both give the same
// quad in the xy plane.
TEST_F(StreamWeaponTest, AZeroFacingDrawsPointSpritesAnyOtherFlatQuads)
{
    std::vector<std::vector<CReadQuad>> drawn;
    for (const char* facing : {"<BillboardFacing z='1'/>", "<BillboardFacing x='1'/>"})
    {
        auto* weapon = Stream(std::string("<c>") + facing + "</c>");
        weapon->FireProjectile();
        weapon->Update(0.1f);
        // The batch has to exist, since the pointer is used unchecked, but it holds quads and no
        // sprites.
        EXPECT_EQ(Sprites(*weapon, weapon->ProjectileMaterial.Get())->size(), 0u);
        drawn.push_back(ReadQuads(*weapon->GetPrimitiveList(), weapon->ProjectileMaterial.Get()));
    }
    ASSERT_EQ(drawn[0].size(), 1u);
    ASSERT_EQ(drawn[1].size(), 1u);
    // After 0.1 s the centre is at x = 30 and the drawn half size is 30, so the quad spans 0 to 60
    // in x and -30 to 30 in y.
    const C3DVector corners[4] = {C3DVector(0, -30, 0), C3DVector(0, 30, 0), C3DVector(60, 30, 0),
                                  C3DVector(60, -30, 0)};
    // The u coordinate runs along the flight, 0 at the tail and 1 at the front; v runs across it,
    // from 1 at y = -30 to 0 at y = 30.
    const C2DVector uvs[4] = {C2DVector(0, 1), C2DVector(0, 0), C2DVector(1, 0), C2DVector(1, 1)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(drawn[0][0].Positions[i], corners[i]) << i;
        EXPECT_EQ(drawn[1][0].Positions[i], corners[i]) << i;
        EXPECT_EQ(drawn[0][0].UVs[i], uvs[i]) << i;
    }
}

TEST_F(StreamWeaponTest, AnImpactFlipbookGivesTheQuadTheFrameOfItsAge)
{
    CSmartPointer<CResourceObject_FlipbookTexture> flipbook = new CResourceObject_FlipbookTexture(CString("burst"));
    for (int frame = 0; frame < 4; ++frame)
    {
        flipbook->SetImageData(frame, *new CResourceObject_Texture(CString("page"), 2, 2, PF_RGB888));
        // Four frames side by side, each a quarter of the page wide: frame 2 starts at u = 0.5.
        flipbook->SetFrameUVData(static_cast<unsigned int>(frame), C2DVector(0.25f * frame, 0), C2DVector(0.25f, 1));
    }
    CSmartPointer<CResourceObject_FlipbookTextureInstance> instance(
        new CResourceObject_FlipbookTextureInstance(flipbook.Get(), CString("burst.instance")));
    CResourceObject_Material* flash = Material("flash");
    flash->SetTexture(instance.Get(), 0, 0);
    auto* weapon = Stream("<c><BillboardFacing z='1'/></c>");
    weapon->ImpactMaterial = flash;
    // Stream attached the weapon before it had this material, so it is activated here, with the
    // material set, before its flipbook is asked for.
    weapon->Activate(true);
    ASSERT_EQ(weapon->GetImpactFlipbook(), instance.Get());

    CElement impact;
    impact.State = CElement::Impact;
    impact.Time = 0.5f;
    weapon->AddProjectile(impact);
    // The first frame draws age 0, which is frame 0, and then charges 0.25 of the 0.5 s. The
    // second draws half the age: 0.5 x 4 = frame 2, at u = 0.5.
    struct Case
    {
        float Dt;
        float U;
    } const cases[] = {{0.25f, 0.0f}, {0.0f, 0.5f}};
    for (const Case& c : cases)
    {
        weapon->Update(c.Dt);
        std::vector<CReadQuad> quads = ReadQuads(*weapon->GetPrimitiveList(), flash);
        ASSERT_EQ(quads.size(), 1u);
        const C2DVector expected[4] = {C2DVector(c.U, 0), C2DVector(c.U + 0.25f, 0), C2DVector(c.U + 0.25f, 1),
                                       C2DVector(c.U, 1)};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(quads[0].UVs[i], expected[i]) << c.U << " corner " << i;
    }
}

TEST_F(StreamWeaponTest, AHealthCostIsNeverChargedDownToZero)
{
    // A cost of 5 would take a health of 5 to 0, so it is not charged; from 6 it leaves 1.
    struct Case
    {
        float Health;
        float After;
    } const cases[] = {{5.0f, 5.0f}, {6.0f, 1.0f}};
    for (const Case& c : cases)
    {
        CWorldObject* owner = NewObject("owner");
        auto* health = Attach(*owner, new CObjectComponent_Health(Named("Health")));
        health->SetHealth(c.Health);
        auto* weapon = new CObjectComponent_ProjectileStreamWeapon(Named("hose"));
        CaptureStdoutOf([&] { weapon->ReadFromXML(*Parse("<c><Settings HealthCost='5'/></c>")); });
        Attach(*owner, weapon);
        weapon->FireProjectile();
        EXPECT_EQ(health->GetHealth(), c.After) << c.Health;
        // The shot is fired in both cases, also when the cost was not charged.
        EXPECT_EQ(weapon->GetElements().size(), 1u);
    }
}

TEST_F(StreamWeaponTest, OnlyTheWieldersForwardMotionAddsToTheLaunchSpeed)
{
    auto* mover = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "driver");
    auto* weapon = Stream();
    weapon->SetWielder(mover->GetOwner());
    // Moving backward leaves the launch speed at 300. Moving at (100, 50, 0) adds the forward 100
    // for 400, and the sideways 50 changes neither speed nor direction.
    struct Case
    {
        C3DVector Velocity;
        float Speed;
    } const cases[] = {{C3DVector(-100, 0, 0), 300.0f}, {C3DVector(100, 50, 0), 400.0f}};
    for (const Case& c : cases)
    {
        mover->SetCurrentVelocity(c.Velocity);
        weapon->FireProjectile();
        // Without an Update no element is freed, so each shot is appended and the last element is
        // the newest.
        EXPECT_EQ(weapon->GetElements().back().Velocity, C3DVector(c.Speed, 0, 0));
    }
}

TEST_F(StreamWeaponTest, XmlReadsTheStreamAndInlineMaterialsAndWritesThemBack)
{
    auto* weapon = new CObjectComponent_ProjectileStreamWeapon(Named("hose"));
    // The weapon is never attached to an object, so this pointer is its owner for the test.
    CSmartPointer<CObjectComponentBase> keep(weapon);
    CaptureStdoutOf([&] {
        weapon->ReadFromXML(*Parse(
            "<c><Ammo initial='4' max='8'/><ProjectileStream Lifetime='2.5' Size='8' ImpactLifeTime='0.25' "
            "RenderPriorityGroup='PRIORITY_GROUP_TRANSLUCENT'/><ProjectileImpactMaterial><Array>"
            "<object class='RenderPass' Index='0'/></Array></ProjectileImpactMaterial><RenderOffset z='3'/></c>"));
    });
    EXPECT_EQ(weapon->CurrentAmmo, 4);
    EXPECT_EQ(weapon->Lifetime, 2.5f);
    EXPECT_EQ(weapon->Size, 8.0f);
    EXPECT_EQ(weapon->ImpactLifetime, 0.25f);
    EXPECT_EQ(weapon->RenderOffset, C3DVector(0, 0, 3));
    EXPECT_EQ(weapon->RenderPriorityGroup, CString("PRIORITY_GROUP_TRANSLUCENT"));
    ASSERT_NE(weapon->ImpactMaterial.Get(), nullptr);
    EXPECT_EQ(weapon->ImpactMaterial->GetNumRenderPasses(), 1u);
    // The XML names no projectile material, so none is made, and none may be written back below.
    EXPECT_EQ(weapon->ProjectileMaterial.Get(), nullptr);

    CXmlElement written(CString("object"));
    weapon->WriteToXML(written, false);
    const std::string text = ToText(written);
    EXPECT_EQ(text.find("<ProjectileMaterial"), std::string::npos) << text;
    const size_t barrel = text.find("<Barrel");
    const size_t stream = text.find("<ProjectileStream");
    const size_t impact = text.find("<ProjectileImpactMaterial");
    const size_t facing = text.find("<BillboardFacing");
    // Checked before the order, because a missing tag gives npos, the largest size_t, and could
    // pass a less-than check.
    ASSERT_TRUE(barrel != std::string::npos && stream != std::string::npos && impact != std::string::npos &&
                facing != std::string::npos)
        << text;
    EXPECT_LT(barrel, stream);
    EXPECT_LT(stream, impact);
    EXPECT_LT(impact, facing);

    // Reading the written element into a new weapon shows that the inline material survives the
    // round trip with its render pass.
    auto* again = new CObjectComponent_ProjectileStreamWeapon(Named("again"));
    CSmartPointer<CObjectComponentBase> keepAgain(again);
    CaptureStdoutOf([&] { again->ReadFromXML(written); });
    EXPECT_EQ(again->Lifetime, 2.5f);
    ASSERT_NE(again->ImpactMaterial.Get(), nullptr);
    EXPECT_EQ(again->ImpactMaterial->GetNumRenderPasses(), 1u);
}

TEST_F(StreamWeaponTest, ItsListJoinsTheScenegraphWhileActiveAndWithoutPhysicsNothingMoves)
{
    auto* weapon = Stream("<c><RenderOffset x='1' y='2' z='3'/></c>");
    CGraphicsObject_PrimitiveList* list = weapon->GetPrimitiveList();
    // Attaching is enough to put the list into the scenegraph; the test has not called Activate
    // yet.
    EXPECT_EQ(list->GetSceneGraph(), &Graph());
    EXPECT_EQ(list->Position, C3DVector(1, 2, 3));
    EXPECT_FALSE(list->CullingEnabled);
    weapon->Activate(false);
    EXPECT_EQ(list->GetSceneGraph(), nullptr);

    // A weapon outside any world has no physics world: the elements keep their state and time.
    CWorldObject* loose = NewObject("loose", false);
    auto* stray = Attach(*loose, new CObjectComponent_ProjectileStreamWeapon(Named("stray")));
    stray->FireProjectile();
    stray->Update(1.0f);
    // The whole second was skipped: had it been charged, the time would be 2.
    EXPECT_EQ(stray->GetElements()[0].Time, 3.0f);
    EXPECT_EQ(stray->GetSceneGraph(), nullptr);
    // The object is in no world that would own it, so this pointer takes it and releases it at the
    // end of the test.
    CSmartPointer<CWorldObjectBase> drop(loose);
}
