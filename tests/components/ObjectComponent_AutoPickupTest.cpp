// Auto pickups: who collects an item by touch, the effect and sound that mark it, what an item already held does,
// the collector outside a world, the XML and the physics bodies listened to.

#include "framework/components/ObjectComponent_AutoPickup.h"

#include "components/PhysicsBodySupport.h"
#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/core/ClassManager.h"
#include "support/VectorNear.h"
#include "support/PooledSounds.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
const C3DVector CubeMin(-1.0f, -1.0f, -1.0f);
const C3DVector CubeMax(1.0f, 1.0f, 1.0f);

// Prints the note and velocity it is asked for and chooses its sample at its own pitch and volume.
class CChime : public CAudioSamplerPlaybackNode
{
public:
    explicit CChime(CResourceObject_AudioDataBase* sample) : Sample(sample) {}
    // The line printed is what Touch hands back, so a test sees from the text whether the graph
    // ran, how often and with what arguments.
    void Process(CAudioSamplePlaybackData& record, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>&) override
    {
        std::printf("note %d %d\n", note, velocity);
        record.AudioData = Sample.Get();
        // Pitch and volume both differ from 1.0, so a sound started without the graph's values
        // would be noticed.
        record.PitchScale = 1.5f;
        record.Volume = 0.25f;
    }
    CSmartPointer<CResourceObject_AudioDataBase> Sample;
};

const char* const BothEffects = "<PickupEffect resource='fx/glint.ptx'/><AudioEffect resource='chime.sfx'/>";

class AutoPickupTest : public PhysicsBodyTest
{
protected:
    // The files must exist before Item reads XML that names them. The sound recorder comes last,
    // since it needs the audio system that the base set-up makes.
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Folder.WriteFile("fx/glint.ptx", "<object class='CResourceObject_ParticleSystem'/>");
        Folder.WriteFile("chime.sfx", "<object class='CResourceObject_AudioSamplePlayer'/>");
        Sample = new CResourceObject_AudioData(CString("chime"));
        Pooled.reset(new CPooledSounds(*Audio()));
    }
    CGameComponent_AudioSystem* Audio() const
    {
        CGameComponent* found = nullptr;
        Game->GetGameComponent(&found, Class_CGameComponent_AudioSystem);
        return static_cast<CGameComponent_AudioSystem*>(found);
    }
    // An item object with a body and the pickup read from the elements; its sound chooses the test's sample.
    CObjectComponent_AutoPickup* Item(const std::string& elements)
    {
        // The body is made first because it brings the object that the item and the pickup are
        // attached to, and because the pickup listens to the body it finds there.
        CObjectComponent_Physics* body = Body<CObjectComponent_Physics>(Solid(CubeMin, CubeMax), C3DVector(), "lantern");
        CWorldObjectBase* object = body->GetOwner();
        Attach(*object, new CObjectComponent_InventoryItem(Named("Item")));
        auto* pickup = new CObjectComponent_AutoPickup(Named("Pickup"));
        // Loading may print messages, which are caught here so that they do not mix with the
        // test's own output.
        CaptureStdoutOf([&] { pickup->ReadFromXML(*Parse("<c>" + elements + "</c>")); });
        Attach(*object, pickup);
        // The sound file holds a player without a graph, so the node is supplied here. Without an
        // AudioEffect element there is no player to give it to.
        if (CResourceObject_AudioSamplePlayer* sound = pickup->GetAudioEffect())
            sound->SetRootNode(new CChime(Sample.Get()));
        return pickup;
    }
    // A body at the position, controlled by a new player when asked, with an inventory when asked.
    CObjectComponent_Physics* Walker(const char* name, const C3DVector& position, bool player, bool inventory)
    {
        CObjectComponent_Physics* body = Body<CObjectComponent_Physics>(Solid(CubeMin, CubeMax), position, name);
        // An object counts as a player's only once a player has been given it. A walker without
        // this step has a body and perhaps an inventory, but nobody controls it.
        if (player)
            CGameFramework::StaticGetPlayerManager()->CreateNewPlayer(name, true)->SetWorldObject(body->GetOwner());
        if (inventory)
            Attach(*body->GetOwner(), new CObjectComponent_Inventory(Named("Inventory")));
        return body;
    }
    // The contact is reported straight to the item's body, with no physics step, so the positions
    // of the walkers do not decide who touches. An empty result means that the graph did not run
    // and nothing was reported.
    static std::string Touch(CObjectComponentBase& pickup, CObjectComponent_Physics& toucher)
    {
        return CaptureStdoutOf(
            [&] { pickup.GetOwner()->GetPhysicsComponent()->OnCollision(toucher, C3DVector()); });
    }
    // False both when the walker has no inventory and when the inventory lacks the item. What is
    // looked up is the owner of the given component, so any component of the item's object will
    // do.
    static bool Holds(CObjectComponent_Physics& walker, CObjectComponentBase& pickup)
    {
        auto* inventory = static_cast<CObjectComponent_Inventory*>(
            walker.GetOwner()->GetObjectComponent(Class_CObjectComponent_Inventory));
        return inventory && inventory->IsItemInInventory(*pickup.GetOwner());
    }
    // The particle objects in the world.
    std::vector<CWorldObjectBase*> Effects() const
    {
        std::vector<CWorldObjectBase*> found;
        // Empty entries in the world's list are skipped before the object is asked for its
        // component.
        for (const CSmartPointer<CWorldObjectBase>& object : TheWorld->GetObjects())
            if (object.Get() && object->GetObjectComponent(Class_CObjectComponent_ParticleSystem))
                found.push_back(object.Get());
        return found;
    }
    std::vector<SPooledSound> Sounds() const
    {
        return Pooled->Started();
    }

    CSmartPointer<CResourceObject_AudioData> Sample;
    std::unique_ptr<CPooledSounds> Pooled;
};
} // namespace

TEST_F(AutoPickupTest, OnlyAPlayersObjectWithAnInventoryCollectsAndOnlyOnce)
{
    CObjectComponent_AutoPickup* pickup = Item(BothEffects);
    // Checked first, so that the silence expected below cannot come from effects that failed to
    // load.
    ASSERT_NE(pickup->GetPickupEffect(), nullptr);
    ASSERT_NE(pickup->GetAudioEffect(), nullptr);
    CObjectComponent_Physics* guard = Walker("guard", C3DVector(3, 0, 0), false, true);
    CObjectComponent_Physics* ghost = Walker("ghost", C3DVector(4, 0, 0), true, false);
    // The item lies at the origin, so an effect or sound found at (5, 6, 7) must have taken the
    // collector's position and not the item's.
    CObjectComponent_Physics* hero = Walker("hero", C3DVector(5, 6, 7), true, true);

    // Nobody's object with an inventory, and a player's object without one: nothing, silently.
    EXPECT_EQ(Touch(*pickup, *guard), "");
    EXPECT_EQ(Touch(*pickup, *ghost), "");
    EXPECT_FALSE(Holds(*guard, *pickup));
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(Sounds().empty());

    EXPECT_EQ(Touch(*pickup, *hero), "note 0 128\n");
    EXPECT_TRUE(Holds(*hero, *pickup));
    const std::vector<CWorldObjectBase*> effects = Effects();
    // Fatal if it fails, because the next line reads the first entry.
    ASSERT_EQ(effects.size(), 1u);
    ExpectNear(effects[0]->GetPosition(), C3DVector(5, 6, 7));
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].AudioData, Sample.Get());
    ExpectNear(Sounds()[0].Position, C3DVector(5, 6, 7));
    EXPECT_EQ(Sounds()[0].PitchScale, 1.5f);
    EXPECT_EQ(Sounds()[0].Volume, 0.25f);

    // The contact goes on: the item is held, so no second effect or sound.
    EXPECT_EQ(Touch(*pickup, *hero), "");
    EXPECT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Sounds().size(), 1u);
    EXPECT_TRUE(Holds(*hero, *pickup));
}

TEST_F(AutoPickupTest, WithOnlyASoundItPlaysAtTheCollectorAndMakesNoParticles)
{
    CObjectComponent_AutoPickup* pickup = Item("<AudioEffect resource='chime.sfx'/>");
    CObjectComponent_Physics* hero = Walker("hero", C3DVector(-2, 8, 1), true, true);
    EXPECT_EQ(Touch(*pickup, *hero), "note 0 128\n");
    EXPECT_TRUE(Holds(*hero, *pickup));
    EXPECT_TRUE(Effects().empty());
    ASSERT_EQ(Sounds().size(), 1u);
    ExpectNear(Sounds()[0].Position, C3DVector(-2, 8, 1));
}

TEST_F(AutoPickupTest, ACollectorOutsideAnyWorldGetsNoEffectButStillCollects)
{
    CObjectComponent_AutoPickup* pickup = Item(BothEffects);
    CWorldObject* outside = NewObject("outside", false);
    // No world holds this object, so the test needs its own reference to keep it alive through the
    // touch.
    CSmartPointer<CWorldObjectBase> keep(outside);
    auto* body = Attach(*outside, new CObjectComponent_Physics(Named("body")));
    Attach(*outside, new CObjectComponent_Inventory(Named("Inventory")));
    CGameFramework::StaticGetPlayerManager()->CreateNewPlayer("far", true)->SetWorldObject(outside);

    const std::string told = Touch(*pickup, *body);
    // A match at position 0 means that the text starts with the assert. It is reported before the
    // sound's graph runs, so the pickup carries on after failing to place the particles.
    EXPECT_EQ(told.rfind("Assert!", 0), 0u) << told;
    EXPECT_NE(told.find("note 0 128\n"), std::string::npos) << told;
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(Holds(*body, *pickup));
}

TEST_F(AutoPickupTest, XmlReadsEachEffectInOrderAndWritesBothAlways)
{
    struct Case
    {
        const char* Elements;
        bool Particles;
        bool Sound;
    };
    const Case cases[] = {
        {"", false, false},
        {BothEffects, true, true},
        // A later element replaces an earlier one; an empty or unloadable path clears it.
        {"<PickupEffect resource='fx/glint.ptx'/><PickupEffect resource=''/>", false, false},
        {"<AudioEffect resource='chime.sfx'/><AudioEffect resource='missing.sfx'/>", false, false},
        {"<AudioEffect resource='missing.sfx'/><AudioEffect resource='chime.sfx'/>", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Elements);
        // The pickup has no owner here, so the unique pointer is what deletes it. Reading and
        // writing need no object around it.
        std::unique_ptr<CObjectComponent_AutoPickup> pickup(new CObjectComponent_AutoPickup(Named("Pickup")));
        CaptureStdoutOf([&] { pickup->ReadFromXML(*Parse(std::string("<c>") + c.Elements + "</c>")); });
        EXPECT_EQ(pickup->GetPickupEffect() != nullptr, c.Particles);
        EXPECT_EQ(pickup->GetAudioEffect() != nullptr, c.Sound);

        CXmlElement written(CString("object"));
        pickup->WriteToXML(written, false);
        const std::string text = ToText(written);
        // The expected text follows the case: the path when the effect loaded, an empty resource
        // when it did not. For a missing.sfx that comes last, the written path is therefore empty
        // and not the one that was read.
        const size_t particles = text.find(c.Particles ? "<PickupEffect resource=\"fx/glint.ptx\"" :
                                                         "<PickupEffect resource=\"\"");
        const size_t sound = text.find(c.Sound ? "<AudioEffect resource=\"chime.sfx\"" : "<AudioEffect resource=\"\"");
        ASSERT_NE(particles, std::string::npos) << text;
        ASSERT_NE(sound, std::string::npos) << text;
        // The offsets in the text are compared, so the particle effect has to be written before
        // the sound.
        EXPECT_LT(particles, sound) << text;
    }
}

TEST_F(AutoPickupTest, IsMadeByNameListensToLaterBodiesAndLeavesThemWhenItGoes)
{
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName("CObjectComponent_AutoPickup"));
    auto* byName = dynamic_cast<CObjectComponent_AutoPickup*>(made.get());
    // Null if the class manager does not know the name or makes another type, and the name is read
    // through this pointer next.
    ASSERT_NE(byName, nullptr);
    EXPECT_STREQ(byName->GetName().GetBaseString().c_str(), "CObjectComponent_AutoPickup");

    CObjectComponent_AutoPickup* pickup = Item("");
    CObjectComponent_Physics* first = pickup->GetOwner()->GetPhysicsComponent();
    EXPECT_TRUE(first->HasEventListener(*pickup));
    auto* later = new CObjectComponent_Physics(Named("later"));
    CaptureStdoutOf([&] { later->ReadFromXML(*Parse(Solid(CubeMin, CubeMax))); });
    // This body joins after the pickup, so the pickup must notice components added later and not
    // just those present when it was attached.
    pickup->GetOwner()->AddObjectComponent(*later, true);
    EXPECT_TRUE(later->HasEventListener(*pickup));

    CObjectComponent_Physics* hero = Walker("hero", C3DVector(5, 0, 0), true, true);
    // The pickup must not be used after this. The item's object and its two bodies remain, and the
    // bodies are touched next.
    CaptureStdoutOf([&] { pickup->GetOwner()->RemoveObjectComponent(*pickup, true); });
    // Gone, the pickup is heard by neither body: a later touch collects nothing and reaches no dead listener.
    CaptureStdoutOf([&] {
        first->OnCollision(*hero, C3DVector());
        later->OnCollision(*hero, C3DVector());
    });
    // The pickup is gone, so the first body stands in for it to reach the item's object.
    EXPECT_FALSE(Holds(*hero, *first));
}
