// The race fences every terrain of a world about to activate with four invisible walls.

#include "racing/RaceSupport.h"

#include "framework/components/ObjectComponent_Terrain.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsPrimitiveBase.h"
#include "support/VectorNear.h"

#include <string>
#include <vector>

namespace
{
// A test sets up terrains with known bounds, calls Activate() and then looks for the result by
// scanning the world's object list, so Borders() and Walls() define what counts as a border and
// where its walls stand.
class RaceBorderTest : public RaceTest
{
protected:
    // An object with a terrain component whose bounds run from min to max.
    CWorldObject* Terrain(const char* name, const C3DVector& min, const C3DVector& max)
    {
        CWorldObject* object = NewObject(name, false);
        object->AddObjectComponent(*new CObjectComponent_Terrain(Named("terrain")), true);
        TheWorld->AddObject(*object, false);
        // Set last, so that neither the component nor joining the world can replace the bounds the
        // test asked for.
        object->SetBounds(C3DBox(min, max));
        return object;
    }
    // The border objects in the world, in list order.
    std::vector<CWorldObjectBase*> Borders() const
    {
        std::vector<CWorldObjectBase*> found;
        // A border is recognised by its traits: transient, with physics and without a terrain
        // component. List order is kept because the tests pair borders with terrains by index.
        for (const CSmartPointer<CWorldObjectBase>& object : TheWorld->GetObjects())
            if (object && object->IsTransient() && object->GetPhysicsComponent() &&
                !object->GetObjectComponent(Class_CObjectComponent_Terrain))
                found.push_back(object.Get());
        return found;
    }
    // The walls of a border in world coordinates.
    static std::vector<C3DBox> Walls(const CWorldObjectBase& border)
    {
        std::vector<C3DBox> walls;
        const CPhysicsElementBase* element = border.GetPhysicsComponent()->GetPhysicsElement();
        // Primitive bounds are relative to the border, so its position is added. Only the position
        // is applied, which holds as long as the border is not rotated. Empty slots are skipped.
        for (const CPhysicsPrimitiveBase* primitive : element->GetPrimitives())
            if (primitive)
                walls.push_back(C3DBox(primitive->GetBounds().Min + border.GetPosition(),
                                       primitive->GetBounds().Max + border.GetPosition()));
        return walls;
    }
    std::string Activate()
    {
        return CaptureStdoutOf([&] { Race->PreWorldActivate(*TheWorld); });
    }
};
} // namespace

TEST_F(RaceBorderTest, FourWallsFenceTheTerrainFromAnObjectAboveItsCentre)
{
    Terrain("ground", C3DVector(0.0f, 0.0f, -50.0f), C3DVector(10000.0f, 8000.0f, 450.0f));
    Activate();
    const std::vector<CWorldObjectBase*> borders = Borders();
    ASSERT_EQ(borders.size(), 1u);
    const CWorldObjectBase& border = *borders[0];
    // The middle of the terrain on X and Y. On Z the middle of -50 to 450 is 200, and the border
    // sits 100 above that.
    ExpectNear(border.GetPosition(), C3DVector(5000.0f, 4000.0f, 300.0f));
    EXPECT_TRUE(border.IsTransient()) << "not saved with the world";
    EXPECT_NE(border.GetPhysicsComponent()->GetPhysicsElement()->GetPhysicsWorld(), nullptr) << "activated at once";

    // Order matters, as walls are compared by index: low X, high X, low Y, high Y. Each reaches
    // from the terrain's bottom to 5000 above it, -50 to 4950. The high X wall extends 300 to both
    // sides of its edge, the others 300 inward.
    const C3DBox expected[] = {
        C3DBox(C3DVector(0.0f, 0.0f, -50.0f), C3DVector(300.0f, 8000.0f, 4950.0f)),
        C3DBox(C3DVector(9700.0f, 0.0f, -50.0f), C3DVector(10300.0f, 8000.0f, 4950.0f)),
        C3DBox(C3DVector(0.0f, 0.0f, -50.0f), C3DVector(10000.0f, 300.0f, 4950.0f)),
        C3DBox(C3DVector(0.0f, 7700.0f, -50.0f), C3DVector(10000.0f, 8000.0f, 4950.0f)),
    };
    const std::vector<C3DBox> walls = Walls(border);
    ASSERT_EQ(walls.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        ExpectNear(walls[i].Min, expected[i].Min);
        ExpectNear(walls[i].Max, expected[i].Max);
    }
    // Relative to the border object: wall A from -5000 to -4700 on X.
    const CPhysicsPrimitiveBase* first = border.GetPhysicsComponent()->GetPhysicsElement()->GetPrimitives()[0];
    // Read straight from the primitive, without the offset Walls() adds, to show that the stored
    // shape is local: 0 - 5000 and 300 - 5000.
    EXPECT_NEAR(first->GetBounds().Min.X, -5000.0f, 1e-2f);
    EXPECT_NEAR(first->GetBounds().Max.X, -4700.0f, 1e-2f);
}

TEST_F(RaceBorderTest, EachTerrainGetsItsOwnBorderAndAWorldWithoutTerrainNone)
{
    Activate();
    EXPECT_TRUE(Borders().empty());

    Terrain("west", C3DVector(0.0f, 0.0f, 0.0f), C3DVector(1000.0f, 1000.0f, 100.0f));
    Terrain("east", C3DVector(5000.0f, 0.0f, 0.0f), C3DVector(6000.0f, 2000.0f, 100.0f));
    Activate();
    const std::vector<CWorldObjectBase*> borders = Borders();
    ASSERT_EQ(borders.size(), 2u);
    ExpectNear(borders[0]->GetPosition(), C3DVector(500.0f, 500.0f, 150.0f));
    ExpectNear(borders[1]->GetPosition(), C3DVector(5500.0f, 1000.0f, 150.0f));
    // The second wall ends 300 past the east terrain's edge at 6000, and the fourth begins 300
    // before its edge at 2000.
    EXPECT_NEAR(Walls(*borders[1])[1].Max.X, 6300.0f, 1e-2f);
    EXPECT_NEAR(Walls(*borders[1])[3].Min.Y, 1700.0f, 1e-2f);
    EXPECT_NE(borders[0]->GetName(), borders[1]->GetName());

    // A terrain component on its way out fences nothing.
    CWorldObject* leaving = Terrain("leaving", C3DVector(), C3DVector(100.0f, 100.0f, 10.0f));
    leaving->RemoveObjectComponent(*leaving->GetObjectComponent(Class_CObjectComponent_Terrain), false);
    Activate();
    // Activating again does not clear earlier borders: two from before plus two new ones make 4. A
    // border for the leaving terrain would make it 5.
    EXPECT_EQ(Borders().size(), 4u) << "the two terrains fenced again, the leaving one not";
}
