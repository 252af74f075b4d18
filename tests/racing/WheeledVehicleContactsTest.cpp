/*
 * Checks what a wheeled vehicle does when it touches something, what it sounds like and what it
 * exchanges over the network. Contacts are mostly made by calling OnCollision directly with a
 * chosen velocity; the results are then read from the car's instantaneous forces, its sprays, the
 * notes an audio node wrote down and the sounds started in the pool. Network tests switch the mode
 * of the shared network component and then read its outgoing queue or hand it messages built byte
 * by byte. Since touches, forces and heard sounds add up, the tests end touches, clear forces and
 * call Quiet between hits.
 */
#include "components/PhysicsBodySupport.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Components/VehicleCollisionResolver.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_AudioSource.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObject.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/math/EulerRotation.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/physics/ResourceObject_PhysicsMaterial.h"
#include "support/PooledSounds.h"
#include "support/StdoutCapture.h"
#include "support/IndexedName.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// Writes down what an impact asks of the graph ("wheel 75 note 0") and chooses one sample.
class CImpactNode : public CAudioSamplerPlaybackNode
{
public:
    // Called when an impact sound is chosen. It notes the impact type, the velocity and the note
    // as one line of text, with "?" for a missing type, so a test can compare whole strings.
    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override
    {
        const auto* type = dynamic_cast<const CProperty_String*>(properties.GetProperty(Named("ImpactType")));
        Heard.push_back(std::string(type ? type->GetValue().c_str() : "?") + " " + std::to_string(velocity) +
                        " note " + std::to_string(note));
        // The caller's starting values reach the graph.
        Started.push_back(data.PitchScale == 1.0f && data.Volume == 1.0f && data.Priority == 1);
        // The values handed back differ from the starting ones of 1, so a pooled sound with pitch
        // 1.5 and volume 0.5 must have taken them from this node.
        data.AudioData = Sample;
        data.PitchScale = 1.5f;
        data.Volume = 0.5f;
        data.Priority = 3;
    }

    CSmartPointer<CResourceObject_AudioDataBase> Sample{new CResourceObject_AudioData(CString("crash"))};
    // Heard and Started grow together, one entry for each call of Process, and Quiet empties both.
    std::vector<std::string> Heard;
    std::vector<bool> Started;
};

// The previous velocity is the driving step's; tests set it as a step would have left it.
class CTestCar : public CObjectComponent_WheeledVehiclePhysics
{
public:
    using CObjectComponent_WheeledVehiclePhysics::CObjectComponent_WheeledVehiclePhysics;
    // PreviousVelocity is not reachable from a test through the base class. Calling OnCollision
    // without a driving step before it would otherwise leave the value of some earlier step in it.
    void SetPreviousVelocity(const C3DVector& velocity) { PreviousVelocity = velocity; }
};

// Reads three floats in a row, 12 bytes from the given offset. The index is not checked, so
// callers first assert the size of the message.
C3DVector VectorAt(const Bytes& data, size_t at)
{
    return C3DVector(NetworkBytes::GetFloat(&data[at]), NetworkBytes::GetFloat(&data[at + 4]),
                     NetworkBytes::GetFloat(&data[at + 8]));
}

// A message as a peer sends it: the id, the handle, the counter and the floats after the header.
Bytes Message(unsigned char id, unsigned int handle, unsigned int counter, const std::vector<float>& body)
{
    // An 8 byte header, then 4 bytes for each float: two floats make a message of 16 bytes, eleven
    // make one of 52. Byte 1 stays 0. The handle goes low byte first into bytes 2 and 3, so only
    // its low 16 bits are kept.
    Bytes data(8 + 4 * body.size());
    data[0] = id;
    data[2] = static_cast<unsigned char>(handle & 0xFF);
    data[3] = static_cast<unsigned char>(handle >> 8);
    NetworkBytes::PutU32(&data[4], counter);
    for (size_t i = 0; i < body.size(); ++i)
        NetworkBytes::PutFloat(&data[8 + 4 * i], body[i]);
    return data;
}

// Fixture with flat ground, an impact sound built in code and helpers that make cars, materials
// and obstacles. Cars made by Car settle on the ground when they enter the world and come back
// with that landing already forgotten.
class VehicleContacts : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Audio = Game->AudioSystem.Get();
        Network = CGameFramework::StaticGetNetworkSystem();
        ASSERT_NE(Audio, nullptr);
        ASSERT_NE(Network, nullptr);
        // The file gives the resource a name and a source; its text is only a filler. The object
        // registered under that name is the one a car finds through 'sounds/impact.sfx', so this
        // has to happen before the first call of Car.
        const CFile file(Folder.WriteFile("sounds/impact.sfx", "made in code").c_str());
        Impact = new CResourceObject_AudioSamplePlayer(CResourceObject::GetResourceNameForFile(file));
        Impact->SetFileSource(file);
        Impact->SetRootNode(Node.Get());
        CResourceObject::ResourceManager.RegisterResource(*Impact);

        // Flat ground at Z 0 from -5000 to 5000.
        Heightmap = new CResourceObject_Heightmap(CString("flat"));
        // Eleven points make ten cells, and at 1000 each the ground is 10000 wide. Placing its
        // corner at -5000 centres it on the origin.
        Heightmap->Resize(11, 11);
        Heightmap->SetHorizontalScale(1000.0f);
        // The heightmap goes in before the ground enters the world, which takes only bodies with a primitive.
        CWorldObject* ground = NewObject("ground", false);
        ground->SetPosition(C3DVector(-5000, -5000, 0));
        Ground = new CObjectComponent_HeightmapPhysics(Named("terrain"));
        ground->AddObjectComponent(*Ground, true);
        Ground->SetHeightmapResource(Heightmap.Get());
        CaptureStdoutOf([&] { TheWorld->AddObject(*ground, true); });
    }
    void TearDown() override
    {
        // The network component comes from the framework, not from this fixture. Its mode and its
        // queued messages are reset so that neither reaches a later test.
        Network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
        Network->ClearOutgoingMessages();
        PhysicsBodyTest::TearDown();
    }

    // A car with a 100 x 60 x 40 box and the impact graph, settled on the ground by its activation. With sounds it
    // has "engineaudio" and "roadnoise"; a player's car belongs to player 0.
    CTestCar* Car(const C3DVector& at, const char* name = "car", bool sounds = false, bool player = false)
    {
        // The object stays out of the world until its sounds, physics and player are in place,
        // because entering the world is what activates it and settles it on the ground.
        CWorldObject* object = NewObject(name, false);
        object->SetPosition(at);
        if (sounds)
        {
            // The car finds its two sound sources by these names. A test that asks for no sounds
            // gets a car without them.
            object->AddObjectComponent(*new CObjectComponent_AudioSource(Named("engineaudio")), true);
            object->AddObjectComponent(*new CObjectComponent_AudioSource(Named("roadnoise")), true);
        }
        auto* car = new CTestCar(Named("physics"));
        CaptureStdoutOf([&] {
            car->ReadFromXML(*Parse(BoxXml(C3DVector(100, 60, 40), "<ImpactSFX resource='sounds/impact.sfx'/>")));
        });
        object->AddObjectComponent(*car, true);
        if (player)
        {
            CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
            // Takes player 0 when there is one already and creates a local player otherwise, so
            // asking twice does not add a second player.
            CPlayer* first = players->GetNumPlayers() ? players->GetPlayer(0) : players->CreateNewPlayer("local", true);
            first->SetWorldObject(object);
        }
        CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
        // Settling on the ground can itself count as an impact; forgetting it here lets a test
        // expect exactly the sounds of its own hits.
        Quiet();
        return car;
    }
    // Forgets the sounds heard so far.
    void Quiet()
    {
        Node->Heard.clear();
        Node->Started.clear();
        // A new CPooledSounds makes Started() count from this moment, so a test sees only the
        // sounds started after the last call of Quiet.
        Pool.reset(new CPooledSounds(*Audio));
    }
    CResourceObject_PhysicsMaterial* Material(const char* name, float deceleration = 0.0f, int particles = 0)
    {
        // Registers the material under the name of its file, so that a body naming that path in
        // its XML gets this very object with the values set here.
        const CFile file(Folder.WriteFile(std::string("materials/") + name + ".pmat", "made in code").c_str());
        auto* material = new CResourceObject_PhysicsMaterial(CResourceObject::GetResourceNameForFile(file));
        material->SetFileSource(file);
        CResourceObject::ResourceManager.RegisterResource(*material);
        // Obstacle builds the path from this type name, so it has to be the same as the file name
        // above.
        material->MaterialType = Named(name);
        // The curve gets no points, only a default, and so gives the same deceleration at whatever
        // speed it is asked.
        material->DecelerationCurve.DefaultValue = deceleration;
        for (int i = 0; i < particles; ++i)
            material->ImpactParticles.emplace_back(
                new CResourceObject_ParticleSystem(CString(name) + CString::Printf("%d", i)));
        // Keeps the material held for as long as the fixture lives, even when no body uses it.
        Materials.emplace_back(material);
        return material;
    }
    // A body of its own class, solid or a zone, with the material when given.
    template <class T = CObjectComponent_Physics>
    T* Obstacle(bool blocking, CResourceObject_PhysicsMaterial* material = nullptr, const char* name = "wall")
    {
        // The body stands at (2000, 2000), away from the cars near the origin, so the touches
        // under test come from the test's own OnCollision calls and not from the world.
        T* body = Body<T>(BoxXml(C3DVector(10, 10, 10), blocking ? "" : "<Flags blocking='false'/>"),
                          C3DVector(2000, 2000, 0), name);
        if (material)
        {
            CaptureStdoutOf([&] {
                body->ReadFromXML(*Parse("<c><PhysicsMaterial resource='materials/" +
                                         std::string(material->MaterialType.GetString().c_str()) + ".pmat'/></c>"));
            });
            // Shows that the path led to the registered object. A second material loaded from the
            // filler file would have none of the values the test relies on.
            EXPECT_EQ(body->GetPhysicsMaterial(), material);
        }
        return body;
    }
    // Returns a copy, so the result is a snapshot that later hits or ClearInstantaneousForces do
    // not change.
    static std::vector<C3DVector> Forces(const CObjectComponent_WheeledVehiclePhysics& car)
    {
        return car.GetInstantaneousForces();
    }

    std::unique_ptr<CPooledSounds> Pool;
    CGameComponent_AudioSystem* Audio = nullptr;
    CGameComponent_Network* Network = nullptr;
    // One node serves as the root of the impact graph, so the hits of two cars in a test end up in
    // the same Heard list.
    CSmartPointer<CImpactNode> Node{new CImpactNode};
    CSmartPointer<CResourceObject_AudioSamplePlayer> Impact;
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CObjectComponent_HeightmapPhysics* Ground = nullptr;
    std::vector<CSmartPointer<CResourceObject_PhysicsMaterial>> Materials;
};

} // namespace

// [SECTION] Contacts

TEST_F(VehicleContacts, LandingOnTerrainPlaysTheWheelSoundByHalfTheFallSpeedUpTo100)
{
    CTestCar* car = Car(C3DVector(0, 0, 0));
    // The sound's velocity is half the fall speed, cut to a whole number and held to 100: 350
    // gives 175 and so 100, 150 gives 75, and 151.9 gives 75.95 and so 75. A fall of exactly 100
    // is still silent; the sound needs more than that.
    struct Case
    {
        float FallSpeed;
        const char* Heard; // nothing for ""
    } const cases[] = {{-350.0f, "wheel 100 note 0"}, {-150.0f, "wheel 75 note 0"}, {-151.9f, "wheel 75 note 0"},
                       {-90.0f, ""}, {-100.0f, ""}};
    for (const Case& c : cases)
    {
        // The car already touches the ground from its activation or from the case before. Without
        // ending that touch, the call below would be a continuing contact and make no sound.
        car->NotifyTouchEnd(*Ground);
        Quiet();
        car->SetCurrentVelocity(C3DVector(0, 0, c.FallSpeed));
        car->OnCollision(*Ground, C3DVector(0, 0, 1));
        EXPECT_TRUE(car->IsTouching(*Ground));
        if (*c.Heard)
        {
            EXPECT_EQ(Node->Heard, std::vector<std::string>{c.Heard}) << c.FallSpeed;
            // One entry that is true: the graph was asked once, with pitch, volume and priority at
            // their starting values.
            EXPECT_EQ(Node->Started, std::vector<bool>{true});
            // Stops the test when nothing was started, since the next line reads the first sound.
            ASSERT_EQ(Pool->Started().size(), 1u) << c.FallSpeed;
            const SPooledSound played = Pool->Started()[0];
            EXPECT_EQ(played.AudioData, Node->Sample.Get());
            EXPECT_EQ(played.Position, car->GetOwner()->GetPosition());
            EXPECT_EQ(played.PitchScale, 1.5f);
            EXPECT_EQ(played.Volume, 0.5f);
            EXPECT_EQ(std::string(played.Tag.c_str()), "");
        }
        else
        {
            // A silent landing must not even ask the graph, and so nothing can reach the pool.
            EXPECT_TRUE(Node->Heard.empty()) << c.FallSpeed;
            EXPECT_TRUE(Pool->Started().empty()) << c.FallSpeed;
        }
        // Terrain never bounces the car.
        EXPECT_TRUE(Forces(*car).empty());
    }

    // Still touching: no new impact.
    Quiet();
    car->SetCurrentVelocity(C3DVector(0, 0, -500));
    car->OnCollision(*Ground, C3DVector(0, 0, 1));
    EXPECT_TRUE(Node->Heard.empty());
}

TEST_F(VehicleContacts, AWallHitPlaysTheChassisSoundAndBouncesOffButAnotherCarIsNotBouncedFrom)
{
    CTestCar* car = Car(C3DVector(0, 0, 0));
    CObjectComponent_Physics* wall = Obstacle(true);
    // The current and the previous velocity are set alike, as they would be after a step at steady
    // speed.
    car->SetCurrentVelocity(C3DVector(300, 0, 0));
    car->SetPreviousVelocity(C3DVector(300, 0, 0));
    car->OnCollision(*wall, C3DVector(-1, 0, 0));
    EXPECT_EQ(Node->Heard, std::vector<std::string>{"chassis 300 note 0"});
    EXPECT_EQ(Pool->Started().size(), 1u);
    ASSERT_EQ(Forces(*car).size(), 1u);
    // Three quarters of 300 would be 225, but the bounce expected is 200: a hard hit is thrown
    // back by less than the share that holds for the slow graze below.
    ExpectNear(Forces(*car)[0], C3DVector(-200, 0, 0), 1e-3f);

    // A slow graze: no sound, a bounce of three quarters of the speed.
    car->NotifyTouchEnd(*wall);
    // Forces stay in the list until cleared. Without this, the bounce of the first hit would still
    // be there and the size checked below would be 2.
    car->ClearInstantaneousForces();
    Quiet();
    car->SetCurrentVelocity(C3DVector(0, 80, 0));
    car->SetPreviousVelocity(C3DVector(0, 80, 0));
    car->OnCollision(*wall, C3DVector(0, -1, 0));
    EXPECT_TRUE(Node->Heard.empty());
    ASSERT_EQ(Forces(*car).size(), 1u);
    // 80 is too slow for a sound but still bounces: 0.75 x 80 = 60, against the travel.
    ExpectNear(Forces(*car)[0], C3DVector(0, -60, 0), 1e-3f);

    // Another car: the relative speed sounds, nothing bounces.
    CTestCar* other = Car(C3DVector(1000, 0, 0), "other");
    car->ClearInstantaneousForces();
    Quiet();
    // The cars close at 150 + 250 = 400. That relative speed is what sounds, not halved as a
    // landing on the wheels is.
    car->SetCurrentVelocity(C3DVector(150, 0, 0));
    other->SetCurrentVelocity(C3DVector(-250, 0, 0));
    car->OnCollision(*other, C3DVector(-1, 0, 0));
    EXPECT_EQ(Node->Heard, std::vector<std::string>{"chassis 400 note 0"});
    // OnCollision adds no bounce between cars; the forces that part them come from
    // CVehicleCollisionResolver, tested further down.
    EXPECT_TRUE(Forces(*car).empty());
}

TEST_F(VehicleContacts, WithoutAnImpactGraphTheWallStillBounces)
{
    CTestCar* car = Car(C3DVector(0, 0, 0));
    // The sound resource stays registered and known to the car; only its graph is gone. The hit
    // must pass over the sound and still go on to the bounce and the touch.
    Impact->SetRootNode(nullptr);
    CObjectComponent_Physics* wall = Obstacle(true);
    car->SetCurrentVelocity(C3DVector(300, 0, 0));
    car->SetPreviousVelocity(C3DVector(300, 0, 0));
    car->OnCollision(*wall, C3DVector(-1, 0, 0));
    EXPECT_TRUE(Pool->Started().empty());
    EXPECT_EQ(Forces(*car).size(), 1u);
    EXPECT_TRUE(car->IsTouching(*wall));
}

TEST_F(VehicleContacts, TwoCarsMeetingArePushedApartAndAFastCrashSoundsOnBothWithoutABounce)
{
    CTestCar* first = Car(C3DVector(0, 0, 0), "first");
    CTestCar* second = Car(C3DVector(150, 0, 0), "second");
    // Puts both cars back to untouched, forceless and silent before each meeting. The touch has to
    // be ended on both sides, since each car keeps its own and plays the crash only for a new one.
    const auto meet = [&](const C3DVector& firstVelocity, const C3DVector& secondVelocity) {
        first->ClearInstantaneousForces();
        second->ClearInstantaneousForces();
        first->NotifyTouchEnd(*second);
        second->NotifyTouchEnd(*first);
        Quiet();
        first->SetCurrentVelocity(firstVelocity);
        second->SetCurrentVelocity(secondVelocity);
        // The resolver is called directly with the two physics elements, so the meeting does not
        // depend on the world finding an overlap between cars that stand 150 apart.
        CVehicleCollisionResolver::Get().ResolveCollision(*first->GetPhysicsElement(), *second->GetPhysicsElement(),
                                                          0.0f);
    };

    // At rest: 25 each along the centre line, apart; they touch without a sound.
    meet(C3DVector(), C3DVector());
    // Exactly one force for each car means the push was not joined by a bounce. The sizes are
    // asserted because the next lines read element 0.
    ASSERT_EQ(Forces(*first).size(), 1u);
    ASSERT_EQ(Forces(*second).size(), 1u);
    ExpectNear(Forces(*first)[0], C3DVector(-25, 0, 0), 1e-3f);
    ExpectNear(Forces(*second)[0], C3DVector(25, 0, 0), 1e-3f);
    EXPECT_TRUE(Node->Heard.empty());
    EXPECT_TRUE(first->IsTouching(*second));
    EXPECT_TRUE(second->IsTouching(*first));

    // Head on at 300 and 200: both hear the crash at 500; the push and a fifth of the difference are all they get.
    meet(C3DVector(300, 0, 0), C3DVector(-200, 0, 0));
    // Two equal lines, one from each car, because the crash is sounded from both sides.
    EXPECT_EQ(Node->Heard, (std::vector<std::string>{"chassis 500 note 0", "chassis 500 note 0"}));
    EXPECT_EQ(Pool->Started().size(), 2u);
    ASSERT_EQ(Forces(*first).size(), 1u);
    ASSERT_EQ(Forces(*second).size(), 1u);
    // The velocities differ by 300 - (-200) = 500, and a fifth of that is 100. Together with the
    // push of 25, each car gets 125 in a single force, in opposite directions.
    ExpectNear(Forces(*first)[0], C3DVector(-25 - 100, 0, 0), 1e-3f);
    ExpectNear(Forces(*second)[0], C3DVector(25 + 100, 0, 0), 1e-3f);
}

TEST_F(VehicleContacts, ASurfaceZoneSlowsByItsCurveAtTheCrossingSpeedTimesTheFrameStep)
{
    CTestCar* car = Car(C3DVector(0, 0, 0));
    CObjectComponent_Physics* mud = Obstacle(false, Material("mud", 400.0f), "mud");
    CObjectComponent_Physics* road = Obstacle(false, Material("road", 0.0f), "road");
    CObjectComponent_Physics* bare = Obstacle(false, nullptr, "bare");
    // OnCollision is given no time step, so the zone's slowing is scaled by the game's frame time,
    // which has to be set before the contact.
    Game->FrameTime = 0.05f;

    car->SetCurrentVelocity(C3DVector(0, 300, 0));
    car->OnCollision(*mud, C3DVector());
    ASSERT_EQ(Forces(*car).size(), 1u);
    // 400 x 0.05 = 20, against the travel along +Y. The contact normal is zero here, so the
    // direction can only come from the car's velocity.
    ExpectNear(Forces(*car)[0], C3DVector(0, -20, 0), 1e-3f);
    // Every frame in the zone, not only the first.
    car->OnCollision(*mud, C3DVector());
    // The touch was not ended in between, yet a second force is added. Slowing belongs to being in
    // the zone, while impact sounds belong to entering it.
    EXPECT_EQ(Forces(*car).size(), 2u);

    car->ClearInstantaneousForces();
    // Three ways to get no force: a material with zero deceleration, a zone without a material,
    // and a car at rest, which has no direction of travel to be slowed along.
    car->OnCollision(*road, C3DVector());
    car->OnCollision(*bare, C3DVector());
    car->SetCurrentVelocity(C3DVector());
    car->OnCollision(*mud, C3DVector());
    EXPECT_TRUE(Forces(*car).empty());
    EXPECT_TRUE(Node->Heard.empty());
    // A zone blocks nothing but is still kept among the car's touches, as a wall or the terrain
    // is.
    EXPECT_TRUE(car->IsTouching(*mud));
}

TEST_F(VehicleContacts, AFastHitOnAMaterialWithImpactParticlesStartsItsSprayOnce)
{
    CTestCar* car = Car(C3DVector(0, 0, 0));
    CResourceObject_PhysicsMaterial* splash = Material("splash", 0.0f, 2);
    // The material's minimum duration becomes the timer of the spray, so an unusual value shows
    // where the timer came from.
    splash->MinDuration = 0.75f;
    CObjectComponent_Physics* puddle = Obstacle(false, splash, "puddle");
    CObjectComponent_Physics* dry = Obstacle(false, Material("dry"), "dry");

    car->SetCurrentVelocity(C3DVector(100, 0, 0)); // not above 100
    car->OnCollision(*puddle, C3DVector());
    car->SetCurrentVelocity(C3DVector(300, 0, 0));
    // Fast enough for a spray, but this material has no impact particles; the puddle before it had
    // particles but not the speed.
    car->OnCollision(*dry, C3DVector());
    EXPECT_TRUE(car->GetSprays().empty());

    // The car still touches the puddle from the slow hit above. The spray starts all the same, so
    // it depends on the speed and the material and not on a new contact.
    car->OnCollision(*puddle, C3DVector());
    ASSERT_EQ(car->GetSprays().size(), 1u);
    const CObjectComponent_WheeledVehiclePhysics::CSprayData& spray = car->GetSprays()[0];
    EXPECT_EQ(spray.Material.Get(), splash);
    EXPECT_EQ(spray.Timer, 0.75f);
    ASSERT_NE(spray.Emitter.Get(), nullptr);
    EXPECT_EQ(spray.Emitter->GetWorld(), TheWorld);
    ASSERT_NE(spray.ParticleSystem.Get(), nullptr);
    // The second of the material's effects.
    EXPECT_EQ(spray.ParticleSystem->GetResource(), splash->GetImpactParticles(1));

    // The terrain's contact counts with the car's ground material.
    car->GetSprayData(*splash).Timer = 0.0f;
    // The timer was run down to 0 first, so finding 0.75 again below proves that the terrain
    // contact restarted the spray. The terrain has no material of its own here; the car's ground
    // material stands for it.
    car->SetGroundMaterial(splash);
    car->NotifyTouchEnd(*Ground);
    car->SetCurrentVelocity(C3DVector(300, 0, -50));
    car->OnCollision(*Ground, C3DVector(0, 0, 1));
    // The second contact found the existing entry for the material and renewed it instead of
    // adding another.
    EXPECT_EQ(car->GetSprays().size(), 1u);
    EXPECT_EQ(car->GetSprays()[0].Timer, 0.75f);

    // The emitter follows the car 100 ahead, turned to the travel direction.
    car->SetSprayEffects(true);
    car->SetCurrentVelocity(C3DVector(0, 300, 0));
    car->UpdateSprays(0.25f);
    // The place ahead is measured in the car's own frame, while the emitter's yaw comes from the
    // velocity: travel along +Y gives pi / 2 although the car was not turned.
    const C3DVector ahead =
        car->GetOwner()->GetPosition() + car->GetOwner()->GetRotation().RotateVector(C3DVector(100, 0, 0));
    ExpectNear(car->GetSprays()[0].Emitter->GetPosition(), ahead, 1e-3f);
    EXPECT_NEAR(car->GetSprays()[0].Emitter->GetRotation().ToEuler().Yaw, 1.5707963f, 1e-4f);
    // The update takes its time step off the timer: 0.75 - 0.25 = 0.5.
    EXPECT_NEAR(car->GetSprays()[0].Timer, 0.5f, 1e-6f);
}

TEST_F(VehicleContacts, AMaterialWithoutParticlesOrWithAnEmptyEntryMakesNoEmitter)
{
    CTestCar* car = Car(C3DVector(0, 0, 0));
    CResourceObject_PhysicsMaterial* empty = Material("empty");
    empty->ImpactParticles.resize(1); // an entry naming no system
    // An entry is made for the material even though it has nothing to show. Emitter and particle
    // system stay null, so code that walks the sprays has to check both.
    CObjectComponent_WheeledVehiclePhysics::CSprayData& spray = car->GetSprayData(*empty);
    EXPECT_EQ(spray.Emitter.Get(), nullptr);
    EXPECT_EQ(spray.ParticleSystem.Get(), nullptr);
    // A second request gives the same entry, not a duplicate, and the reference taken above still
    // refers to it.
    EXPECT_EQ(&car->GetSprayData(*empty), &spray);
    car->SetSprayEffects(true);
    // With effects on, this is the step that would use the emitter; it must get past the null one
    // and keep the entry.
    car->UpdateSprays(0.1f);
    EXPECT_EQ(car->GetSprays().size(), 1u);
}

// [SECTION] Sounds

TEST_F(VehicleContacts, TheEngineGearFollowsTheSpeedAndTheRevsTheGapToTheShownGear)
{
    CTestCar* car = Car(C3DVector(0, 0, 0), "car", true);
    ASSERT_NE(car->GetEngineSound(), nullptr);
    // Gives -1 when the property is missing, so a car that never sets it cannot pass for one in
    // gear 0.
    const auto gear = [&] {
        const auto* property = dynamic_cast<const CProperty_Int*>(car->GetEngineSound()->GetPlaybackProperty(Named("gear")));
        return property ? property->GetValue() : -1;
    };
    const auto revs = [&] {
        const auto* property =
            dynamic_cast<const CProperty_Float*>(car->GetEngineSound()->GetPlaybackProperty(Named("revs")));
        return property ? property->GetValue() : -1.0f;
    };
    const C3DVector forward = car->GetOwner()->GetRotation().RotateVector(C3DVector(1, 0, 0));
    const float top = car->GetTopSpeed();

    struct Case
    {
        // The shares lie close to the bounds of the gears: 0.149 is still gear 0 while 0.16 is
        // gear 1, and 1.04 is gear 3 while 1.0501 is gear 4. Beyond that the gear stays at 4, and
        // rolling backward counts as gear 0.
        float Share; // of the top speed
        int Gear;
    } const cases[] = {{0.0f, 0}, {0.149f, 0}, {0.16f, 1}, {0.5f, 2}, {1.04f, 3}, {1.0501f, 4}, {2.0f, 4}, {-0.5f, 0}};
    for (const Case& c : cases)
    {
        car->SetCurrentVelocity(forward * (c.Share * top));
        car->UpdateSounds(0.01f);
        EXPECT_EQ(gear(), c.Gear) << c.Share;
    }

    // The shown gear is taken only after more than 2 s; meanwhile the revs follow the gap.
    car->OnBeginPlay();
    // The shown gear starts at 0 and lags behind the gear property checked above. The revs are
    // 0.85 plus the gap between the exact gear and the shown one.
    EXPECT_EQ(car->GetShownGear(), 0);
    car->SetCurrentVelocity(forward * 0.0f);
    car->UpdateSounds(0.5f);
    EXPECT_NEAR(revs(), 0.85f, 1e-5f);
    car->SetCurrentVelocity(forward * (0.12f * top)); // gear 0.8
    car->UpdateSounds(0.5f);
    // The gap is 0.8 - 0 and so the revs are 0.85 + 0.8 = 1.65.
    EXPECT_NEAR(revs(), 1.65f, 1e-4f);
    car->SetCurrentVelocity(forward * (0.31f * top)); // gear 1.8
    car->UpdateSounds(0.5f);
    // 0.85 + 1.8 would be 2.65, but the revs are held to 2. The timer stands at 1.5 s, so the
    // shown gear has not moved yet.
    EXPECT_NEAR(revs(), 2.0f, 1e-4f);
    EXPECT_EQ(car->GetShownGear(), 0);
    car->UpdateSounds(0.6f); // past 2 s: the shown gear catches up
    // The four steps make 0.5 + 0.5 + 0.5 + 0.6 = 2.1 s, so the first one, spent at rest in the
    // shown gear, counts too. With gear 1 shown the gap shrinks to 0.8, the revs drop back to 1.65
    // and the timer starts again.
    EXPECT_EQ(car->GetShownGear(), 1);
    EXPECT_NEAR(revs(), 1.65f, 1e-4f);
    EXPECT_EQ(car->GetGearTimer(), 0.0f);
}

TEST_F(VehicleContacts, RoadNoiseSkidsSidewaysAndIsLoudOnlyWithWheelsOnTheGround)
{
    CTestCar* car = Car(C3DVector(0, 0, 0), "car", true, true);
    ASSERT_NE(car->GetRoadNoise(), nullptr);
    CObjectComponent_AudioSource* road = car->GetRoadNoise();
    const auto value = [&](const char* name) {
        const auto* property = dynamic_cast<const CProperty_Float*>(road->GetPlaybackProperty(Named(name)));
        return property ? property->GetValue() : -1.0f;
    };
    // Settled on the ground by its activation.
    EXPECT_NEAR(car->GetOwner()->GetPosition().Z, 0.0f, 1.0f);
    // The expected volumes hold only with wheels on the ground, so the test stops here if the car
    // did not settle.
    ASSERT_TRUE(car->HasWheelContact());
    const C3DVector forward = car->GetOwner()->GetRotation().RotateVector(C3DVector(1, 0, 0));
    const C3DVector left = car->GetOwner()->GetRotation().RotateVector(C3DVector(0, 1, 0));
    // The part of the volume that comes from the bouncing, at most 1. It is worked out from the
    // car because its amplitude is not fixed by the test.
    const float bounce = std::min(car->GetBounceAmplitude() / 20.0f, 1.0f);

    car->SetCurrentVelocity(forward * 20.0f);
    car->UpdateSounds(0.01f);
    EXPECT_NEAR(value("skid"), 1.0f, 1e-5f);
    // Rolling straight at 20 adds 20 / 50 x 0.25 = 0.1 to the bounce, and the skid stays at its
    // lowest value of 1.
    EXPECT_NEAR(value("volume"), bounce + 20.0f / 50.0f * 0.25f, 1e-5f);
    EXPECT_NEAR(road->GetVolume(), std::min(bounce + 0.1f, 1.0f), 1e-5f);

    car->SetCurrentVelocity(left * 300.0f);
    car->UpdateSounds(0.01f);
    EXPECT_NEAR(value("skid"), 2.0f, 1e-5f);
    EXPECT_NEAR(value("volume"), bounce + 2.25f, 1e-5f);
    // The "volume" property goes above 2 in a slide, but the volume of the source itself is held
    // to 1.
    EXPECT_EQ(road->GetVolume(), 1.0f);
}

TEST_F(VehicleContacts, OnlyAPlayersCarHasRoadNoise)
{
    // The object carries both sound sources, so the missing road noise is due to the car having no
    // player and not to a missing source.
    CTestCar* car = Car(C3DVector(0, 0, 0), "car", true, false);
    EXPECT_NE(car->GetEngineSound(), nullptr);
    EXPECT_EQ(car->GetRoadNoise(), nullptr);
}

// [SECTION] Network

TEST_F(VehicleContacts, TheHostSendsTheCarsStateAndAClientItsThrottleAndSteering)
{
    CTestCar* car = Car(C3DVector(0, 0, 0));
    // The car needs a handle before it can send; the unreplicated car at the end of this test
    // shows what happens without one.
    const unsigned int handle = Network->AddReplicatedObject(*car->GetOwner());
    car->SetCurrentVelocity(C3DVector(7, 8, 9));
    car->SetSteering(0.25f);
    car->SetThrottle(-0.75f);

    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    car->NetworkUpdate(0.1f);
    ASSERT_EQ(Network->GetOutgoingMessages().size(), 1u);
    // Copied, because the queue is cleared before the next part of the test.
    Bytes sent = Network->GetOutgoingMessages()[0].Data;
    EXPECT_EQ(Network->GetOutgoingMessages()[0].Target, 0xFFFFu);
    // The header of 8 bytes and eleven floats make 52: position from byte 8, rotation from 20,
    // velocity from 36 and steering at 48.
    ASSERT_EQ(sent.size(), 52u);
    EXPECT_EQ(sent[0], 10);
    EXPECT_EQ(sent[2] | (sent[3] << 8), static_cast<int>(handle));
    EXPECT_EQ(VectorAt(sent, 8), car->GetOwner()->GetPosition());
    const CQuaternion& rotation = car->GetOwner()->GetRotation();
    // The first and the last component fix the order of the quaternion as X to W, in bytes 20 to
    // 35.
    EXPECT_EQ(NetworkBytes::GetFloat(&sent[20]), rotation.X);
    EXPECT_EQ(NetworkBytes::GetFloat(&sent[32]), rotation.W);
    EXPECT_EQ(VectorAt(sent, 36), C3DVector(7, 8, 9));
    EXPECT_EQ(NetworkBytes::GetFloat(&sent[48]), 0.25f);
    Network->ClearOutgoingMessages();

    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    car->NetworkUpdate(0.1f);
    ASSERT_EQ(Network->GetOutgoingMessages().size(), 1u);
    sent = Network->GetOutgoingMessages()[0].Data;
    EXPECT_EQ(Network->GetOutgoingMessages()[0].Target, 0xFFFEu);
    // 8 + 2 x 4 = 16 bytes: the throttle, then the steering. A client reports what its driver does
    // and not where its car is.
    ASSERT_EQ(sent.size(), 16u);
    EXPECT_EQ(sent[0], 13);
    EXPECT_EQ(sent[2] | (sent[3] << 8), static_cast<int>(handle));
    EXPECT_EQ(NetworkBytes::GetFloat(&sent[8]), -0.75f);
    EXPECT_EQ(NetworkBytes::GetFloat(&sent[12]), 0.25f);
    Network->ClearOutgoingMessages();
    // A car handed to its driver on the host sends no controls.
    car->SetSendsControls(false);
    car->NetworkUpdate(0.1f);
    EXPECT_TRUE(Network->GetOutgoingMessages().empty());
    car->SetSendsControls(true);

    // Without a network game, or unreplicated, nothing goes out.
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
    car->NetworkUpdate(0.1f);
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    // The host mode alone is not enough: this car was never given a handle, so it has nothing to
    // be addressed by and stays silent.
    Car(C3DVector(500, 0, 0), "local")->NetworkUpdate(0.1f);
    EXPECT_TRUE(Network->GetOutgoingMessages().empty());
}

TEST_F(VehicleContacts, TheHostDrivesACarFromItsClientsMessagesDroppingShortOldAndNonFiniteOnes)
{
    CTestCar* car = Car(C3DVector(0, 0, 0));
    const unsigned int handle = Network->AddReplicatedObject(*car->GetOwner());
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases run in order on one car, and the expected values are those of the last accepted
    // message. The final case repeats counter 5 and is taken, which also shows that the refused
    // messages with counters 6, 7 and 9 did not move the stored counter on.
    struct Case
    {
        Bytes Data;
        float Throttle; // after the message
        float Steering;
    } const cases[] = {
        {Message(13, handle, 5, {1.0f, -0.5f}), 1.0f, -0.5f},
        {Message(13, handle, 4, {-1.0f, 0.5f}), 1.0f, -0.5f},        // older
        {Message(13, handle, 6, {0.5f}), 1.0f, -0.5f},               // 12 of 16 bytes
        {Message(13, handle, 7, {nan, 0.0f}), 1.0f, -0.5f},          // not a number
        {Message(13, handle + 1, 8, {0.0f, 0.0f}), 1.0f, -0.5f},     // no such object
        {Message(10, handle, 9, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0.9f}), 1.0f, -0.5f}, // state is for clients
        {Message(13, handle, 5, {-1.0f, 0.25f}), -1.0f, 0.25f},      // an equal counter is not older
    };
    const std::string log = CaptureStdoutOf([&] {
        for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        {
            // The data is handed over as raw bytes with its length, so the short case is cut off
            // by its size alone: 8 + 4 = 12 bytes.
            Network->ServerHandleUserMessage(cases[i].Data.data(), static_cast<unsigned>(cases[i].Data.size()));
            EXPECT_EQ(car->GetThrottleValue(), cases[i].Throttle) << i;
            EXPECT_EQ(car->GetSteering(), cases[i].Steering) << i;
            EXPECT_TRUE(car->IsThrottleSet()) << i;
        }
    });
    EXPECT_NE(log.find("WARNING: Network: dropped a physics message (id 13"), std::string::npos) << log;

    // A client never takes controls from the network.
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    // Counter 50 is newer than those before it, so the message is refused for the client's role
    // and not for its age.
    const Bytes late = Message(13, handle, 50, {0.0f, 1.0f});
    Network->ClientHandleUserMessage(late.data(), static_cast<unsigned>(late.size()));
    EXPECT_EQ(car->GetThrottleValue(), -1.0f);
}

TEST_F(VehicleContacts, AClientsControlsAreHeldToFullAndDriveOnlyItsOwnPlayersCar)
{
    CTestCar* own = Car(C3DVector(0, 0, 0), "own");
    CTestCar* other = Car(C3DVector(2000, 0, 0), "other");
    const unsigned int ownHandle = Network->AddReplicatedObject(*own->GetOwner());
    const unsigned int otherHandle = Network->AddReplicatedObject(*other->GetOwner());
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    // The host's own user comes first and takes the host's player; user 7 gets a player of its own, driving "own".
    CaptureStdoutOf([&] {
        Network->OnServerNewUser(1, CString("host"));
        Network->OnServerNewUser(7, CString("far"));
    });
    const int index = Network->GetPlayerIndexOfUser(7);
    // A negative index would turn into a huge one in the cast below, so the test stops here if the
    // user has no player.
    ASSERT_GE(index, 0);
    ASSERT_NE(index, Network->GetPlayerIndexOfUser(1));
    // This is what makes "own" the car of user 7; "other" stays without that link, and so its
    // messages from user 7 are refused.
    CGameFramework::StaticGetPlayerManager()->GetPlayer(static_cast<unsigned int>(index))->SetWorldObject(own->GetOwner());
    auto fromUser = [&](const Bytes& message, unsigned int user) {
        Network->ServerHandleUserMessage(message.data(), static_cast<unsigned>(message.size()), user);
    };

    // Far beyond full: held to full, and the car drives on to a place that is a number.
    fromUser(Message(13, ownHandle, 1, {3e38f, -3e38f}), 7);
    EXPECT_EQ(own->GetThrottleValue(), 1.0f);
    EXPECT_EQ(own->GetSteering(), -1.0f);
    // One second of driving under the held controls; a number that had run off to infinity would
    // show in the position.
    for (int step = 0; step < 50; ++step)
        own->Update(0.02f);
    const C3DVector at = own->GetOwner()->GetPosition();
    EXPECT_TRUE(std::isfinite(at.X) && std::isfinite(at.Y) && std::isfinite(at.Z));
    EXPECT_GT(own->GetCurrentVelocity().GetMagnitude2D(), 0.0f);

    // Another car is not its to steer: dropped before its counter is taken, counted, one line for them all.
    const std::string log = CaptureStdoutOf([&] {
        // Two kinds of message are tried, the controls with id 13 and another with id 11, since
        // the ownership check has to cover both.
        fromUser(Message(13, otherHandle, 100, {1.0f, 1.0f}), 7);
        fromUser(Message(11, otherHandle, 101, {500, 0, 0, 1.0f}), 7);
    });
    EXPECT_FALSE(other->IsThrottleSet());
    EXPECT_EQ(other->GetDesiredVelocity(), C3DVector());
    EXPECT_EQ(Network->GetNotOwnedDroppedCount(), 2u);
    // Both refusals are counted but only the first is written to the log, so a client that keeps
    // sending cannot fill it.
    EXPECT_EQ(CountOccurrences(log, "WARNING: Network: dropped a physics message (id 13, object " +
                                        std::to_string(otherHandle) +
                                        ") from user 7, whose player does not own that object"),
              1u)
        << log;
    EXPECT_EQ(CountOccurrences(log, "WARNING:"), 1u) << log;
    // The host itself still drives it, with a counter below the refused ones.
    fromUser(Message(13, otherHandle, 1, {0.5f, 0.5f}), CGameComponent_Network::NoUser);
    EXPECT_EQ(other->GetThrottleValue(), 0.5f);
}

TEST_F(VehicleContacts, AClientDeadReckonsUntilTheHostsStateThenEasesTowardItOrJumpsFarAway)
{
    CTestCar* car = Car(C3DVector(0, 0, 0));
    const unsigned int handle = Network->AddReplicatedObject(*car->GetOwner());
    CWorldObjectBase* owner = car->GetOwner();
    const C3DVector start = owner->GetPosition();
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);

    // No state yet: the last commanded velocity carries it, the yaw rate turns it.
    car->SetVelocity(C3DVector(100, 0, 0));
    car->SetSteering(0.0f);
    car->ApplyInstanateousAngularForce(1.0f);
    car->ClientMovement(0.1f);
    ExpectNear(owner->GetPosition(), start + C3DVector(10, 0, 0), 1e-3f);
    EXPECT_EQ(car->GetCurrentVelocity(), C3DVector(100, 0, 0));
    EXPECT_NEAR(owner->GetRotation().ToEuler().Yaw, 0.1f, 1e-5f);
    EXPECT_NEAR(car->GetRotationSpeed(), 1.0f, 1e-6f);

    // State 100 ahead, turned by 1: five tenths of the way in 0.1 s.
    const C3DVector here = owner->GetPosition();
    // The target yaw is 1.1, which is 1 more than the 0.1 reached by the step above.
    const CQuaternion turned(CEulerRotation(1.1f, 0.0f, 0.0f));
    const Bytes near = Message(10, handle, 1,
                               {here.X + 100, here.Y, here.Z, turned.X, turned.Y, turned.Z, turned.W, 0, 0, 0, 0});
    Network->ClientHandleUserMessage(near.data(), static_cast<unsigned>(near.size()));
    // Stops the test if the state was not taken, since the car would then go on by dead reckoning
    // and the numbers below would mean nothing.
    ASSERT_TRUE(car->GetHasNetworkPosition());
    car->ClientMovement(0.1f);
    // The share closed is 5 x 0.1 = 0.5, for position and rotation alike: 50 of the 100, and yaw
    // 0.1 + 0.5 = 0.6.
    ExpectNear(owner->GetPosition(), here + C3DVector(50, 0, 0), 1e-3f);
    EXPECT_NEAR(owner->GetRotation().ToEuler().Yaw, 0.6f, 1e-4f);

    // More than 1000 away: straight there.
    const Bytes far = Message(10, handle, 2, {here.X + 5000, here.Y, here.Z, turned.X, turned.Y, turned.Z, turned.W,
                                              0, 0, 0, 0});
    // The target is 4950 from the car by now. Easing would move it only half of that in this step,
    // so landing exactly on the target shows the jump.
    Network->ClientHandleUserMessage(far.data(), static_cast<unsigned>(far.size()));
    car->ClientMovement(0.1f);
    ExpectNear(owner->GetPosition(), here + C3DVector(5000, 0, 0), 1e-3f);

    // A long step (the 2 s settling step of activation) ends on the target, not past it.
    const Bytes back = Message(10, handle, 3, {here.X + 4800, here.Y, here.Z, turned.X, turned.Y, turned.Z, turned.W,
                                               0, 0, 0, 0});
    Network->ClientHandleUserMessage(back.data(), static_cast<unsigned>(back.size()));
    // The target is 200 away and so within the easing range. 5 x 2.0 would be a share of 10; held
    // to 1, it ends on the target instead of 1800 past it.
    car->ClientMovement(2.0f);
    ExpectNear(owner->GetPosition(), here + C3DVector(4800, 0, 0), 1e-3f);
    EXPECT_NEAR(owner->GetRotation().ToEuler().Yaw, 1.1f, 1e-4f);
}

TEST_F(VehicleContacts, AClientsUpdateMovesTheCarByTheNetworkRules)
{
    CTestCar* car = Car(C3DVector(0, 0, 0));
    Network->AddReplicatedObject(*car->GetOwner());
    CWorldObjectBase* owner = car->GetOwner();
    const C3DVector start = owner->GetPosition();
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    car->SetVelocity(C3DVector(0, 200, 0));
    // Goes through Update and not ClientMovement, to show that a client's ordinary step takes the
    // network path: 200 x 0.05 = 10 along Y, with the height unchanged.
    car->Update(0.05f);
    ExpectNear(owner->GetPosition(), start + C3DVector(0, 10, 0), 1e-3f);
}

TEST_F(VehicleContacts, ACarDrivingThroughASlowingZoneLosesItsCurveTimesTheStepEachFrame)
{
    // The same car twice, side by side, coasting along X high above the ground: one of them through a mud zone.
    CTestCar* muddy = Car(C3DVector(0, 0, 1000), "muddy");
    CTestCar* clean = Car(C3DVector(0, 2000, 1000), "clean");
    Material("mud", 400.0f);
    // The zone spans Y from -500 to 500 and Z up to 2000, so it holds the car at Y 0 for the whole
    // run and never reaches the one at Y 2000.
    CObjectComponent_Physics* mud = Body<CObjectComponent_Physics>(
        Solid(C3DVector(-500, -500, 0), C3DVector(3000, 500, 2000), "<Flags blocking='false'/>"), C3DVector(), "mud");
    CaptureStdoutOf([&] { mud->ReadFromXML(*Parse("<c><PhysicsMaterial resource='materials/mud.pmat'/></c>")); });
    ASSERT_NE(mud->GetPhysicsMaterial(), nullptr);

    const float dt = 0.05f;
    // The zone scales its slowing by the game's frame time while the cars step by dt. The two have
    // to be equal for the loss to be 20 each frame.
    Game->FrameTime = dt;
    for (CTestCar* car : {muddy, clean})
    {
        // Activation settled both cars on the ground. They are lifted back to the same height and
        // heading and their forces cleared, so that the zone is the only difference between them.
        car->GetOwner()->SetPositionAndRotation(C3DVector(0, car == muddy ? 0.0f : 2000.0f, 1000), CQuaternion());
        car->ClearInstantaneousForces();
        car->SetThrottle(0.0f);
        car->SetCurrentVelocity(C3DVector(300, 0, 0));
    }
    // A contact's slowing acts at the next step, along the travel at the contact: 400 x 0.05 = 20 each frame.
    float gap = 0.0f;
    C3DVector travel;
    for (int frame = 0; frame < 4; ++frame)
    {
        muddy->Update(dt);
        clean->Update(dt);
        // Whatever else changes the speed acts on both cars nearly alike and cancels out in the
        // difference, so the growth of the gap is the zone's own share.
        const float nextGap = clean->GetCurrentVelocity().X - muddy->GetCurrentVelocity().X;
        // The first step only makes the contact; its slowing is spent in the step after, so there
        // is nothing to compare yet.
        if (frame > 0)
        {
            // The 20 acts against the whole direction of travel, which tilts downward as the car
            // falls. Only its part along X shows in the gap, hence the factor travel.X / |travel|.
            EXPECT_NEAR(nextGap - gap, 20.0f * travel.X / travel.GetMagnitude(), 0.5f) << frame;
        }
        gap = nextGap;
        // The contact of this step was made at the velocity the step ended with, so this is the
        // direction the next step's slowing will follow.
        travel = muddy->GetCurrentVelocity();
    }
    EXPECT_TRUE(muddy->IsTouching(*mud));
    EXPECT_FALSE(clean->IsTouching(*mud));
}
