// The node tests: what each accepts and scores against one wall, their records, names and parents.

#include "framework/AI/pathfinding/PathNodeTestBase.h"

#include "framework/AI/pathfinding/PathNodeTestDest.h"
#include "framework/AI/pathfinding/PathNodeTestStart.h"
#include "framework/AI/pathfinding/PathNodeTest_Distance.h"
#include "framework/AI/pathfinding/PathNodeTest_DistanceNoLOS.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/core/ClassManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
std::unique_ptr<CPathNodeTestBase> Make(const char* name)
{
    return std::unique_ptr<CPathNodeTestBase>(
        dynamic_cast<CPathNodeTestBase*>(CClass::GetClassManager()->CreateClassFromName(name)));
}

// A wall across x = 100 from y = -50 to 50 whose normal faces the mover at the origin (-x).
class PathNodeTests : public ::testing::Test
{
protected:
    PathNodeTests() : Data("nodes")
    {
        Data.Initialise(C3DBox(C3DVector(-500, -500, 0), C3DVector(500, 500, 0)), 100);
        Data.AddBoundaryEdge(C3DVector(100, -50, 0), C3DVector(100, 50, 0), C3DVector(-1, 0, 0));
        Data.FinaliseBoundaries();
    }

    // Accepted and score for a node, the test set up at the origin facing +x.
    std::pair<bool, float> Ask(const char* name, const C3DVector& node, const C3DVector& direction = C3DVector(1, 0, 0))
    {
        std::unique_ptr<CPathNodeTestBase> test = Make(name);
        test->Init(10, &Data, C3DVector(0, 0, 0), direction);
        float score = -99.0f;
        const bool accepted = test->Test(node, score);
        return {accepted, score};
    }

    CResourceObject_PathData Data;
};
} // namespace

TEST_F(PathNodeTests, EachTestAcceptsAndScoresAsItsRuleSays)
{
    struct Case
    {
        const char* Test;
        C3DVector Node;
        bool Accepted;
        float Score;
    };
    const Case cases[] = {
        {"CPathNodeTestStart", C3DVector(50, 0, 0), true, 1},
        {"CPathNodeTestStart", C3DVector(0, 80, 0), false, 1},  // abeam
        {"CPathNodeTestStart", C3DVector(-50, 0, 0), false, 1}, // behind
        {"CPathNodeTestStart", C3DVector(200, 0, 0), false, 1}, // the wall faces the mover
        {"CPathNodeTest_Distance", C3DVector(50, 0, 0), true, 50},
        {"CPathNodeTest_Distance", C3DVector(-50, 0, 0), true, -50},
        {"CPathNodeTest_Distance", C3DVector(200, 0, 0), false, 200},
        // From the node to the mover the wall's back is met: the one-sided cast lets it through.
        {"CPathNodeTestDest", C3DVector(200, 0, 0), true, 1},
        {"CPathNodeTest_DistanceNoLOS", C3DVector(200, 0, 0), true, 1},
    };
    for (const Case& c : cases)
    {
        const std::pair<bool, float> answer = Ask(c.Test, c.Node);
        EXPECT_EQ(answer.first, c.Accepted) << c.Test << " " << c.Node.X << "," << c.Node.Y;
        EXPECT_EQ(answer.second, c.Score) << c.Test << " " << c.Node.X << "," << c.Node.Y;
    }
}

TEST_F(PathNodeTests, StartRefusesEveryNodeForAZeroDirectionAndDestSeesWallsFacingTheNode)
{
    for (const C3DVector& node : {C3DVector(50, 0, 0), C3DVector(-50, 0, 0), C3DVector(0, 50, 0)})
        EXPECT_FALSE(Ask("CPathNodeTestStart", node, C3DVector(0, 0, 0)).first);
    // Reference point behind the wall seen from a node on the mover's side: the wall faces the node's motion.
    std::unique_ptr<CPathNodeTestBase> dest = Make("CPathNodeTestDest");
    dest->Init(10, &Data, C3DVector(200, 0, 0), C3DVector(1, 0, 0));
    float score = 0.0f;
    EXPECT_FALSE(dest->Test(C3DVector(0, 0, 0), score));
    EXPECT_TRUE(dest->Test(C3DVector(300, 0, 0), score));
}

TEST(PathNodeTestRecords, TheBaseIsAbstractAndTheTestsAreNamedFromTheObjectBaseCounter)
{
    EXPECT_EQ(CClass::GetClassManager()->CreateClassFromName("CPathNodeTestBase"), nullptr);
    for (const char* name :
         {"CPathNodeTestStart", "CPathNodeTest_Distance", "CPathNodeTest_DistanceNoLOS", "CPathNodeTestDest"})
    {
        const CClass* record = CClass::GetClassManager()->GetClassFromName(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_TRUE(record->IsA(Class_CPathNodeTestBase)) << name;
        std::unique_ptr<CPathNodeTestBase> test = Make(name);
        ASSERT_TRUE(test) << name;
        EXPECT_EQ(&test->GetClass(), record);
        const int number = static_cast<int>(test->GetName().GetNumber());
        EXPECT_EQ(std::string(test->GetName().GetString().c_str()), "CObjectBase_" + std::to_string(number)) << name;
        EXPECT_EQ(Make(name)->GetName().GetNumber(), static_cast<unsigned int>(number + 1)) << name;
    }
}
