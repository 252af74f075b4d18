/*
 * Checks the registry of CClass records: creating objects by name, looking records up, and
 * questions about ancestry. A record joins the registry when it is constructed, or at Register()
 * when built with RegisteredByStep, and leaves it when destroyed, so the tests use local records
 * that vanish with their scope. Ancestry follows the parent pointer given to the constructor. The
 * registry and the instance counter are shared across tests, and failed lookups are checked
 * through the text they print on stdout.
 */
#include "framework/core/Class.h"

#include "framework/core/ClassManager.h"
#include "framework/core/ObjectBase.h"
#include "support/CheckReports.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Acts as the factory of an abstract class: its null result is passed on without any report,
// unlike a missing factory.
CObjectBase* MakeNothing()
{
    return nullptr;
}
CObjectBase* MakeUnnamed()
{
    return new CObjectBase(CIndexedString("Unnamed", CIndexedString::NoNumber));
}

CClassManager& Classes()
{
    return *CClass::GetClassManager();
}
} // namespace

TEST(Class, CreateClassFromNameGivesEachObjectTheNextUniqueName)
{
    // The counter outlives a test; starting it at 0 makes the expected suffixes _0 and _1
    // independent of objects made earlier.
    Class_CObjectBase.SetInstanceCounter(0);
    std::unique_ptr<CObjectBase> first(Classes().CreateClassFromName("CObjectBase"));
    std::unique_ptr<CObjectBase> second(Classes().CreateClassFromName("CObjectBase"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetName().GetString(), "CObjectBase_0");
    EXPECT_EQ(second->GetName().GetString(), "CObjectBase_1");
    EXPECT_EQ(&first->GetClass(), &Class_CObjectBase);
}

TEST(Class, UnknownNamesAreLoggedAndGiveNull)
{
    // A non-null start value proves that the null afterwards comes from the call. The lookup fails
    // because names are case-sensitive.
    CObjectBase* created = reinterpret_cast<CObjectBase*>(1);
    std::string out = CaptureStdoutOf([&] { created = Classes().CreateClassFromName("cobjectbase"); });
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(out, "ERROR: CreateClassFromName(): 'cobjectbase' not found.\n");

    CClass* found = &Class_CObjectBase;
    out = CaptureStdoutOf([&] { found = Classes().GetClassFromName(" CObjectBase"); });
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(out, "WARNING: GetClassFromName(): ' CObjectBase' not found.\n");
}

TEST(Class, AbstractClassGivesNullAndAMissingFactoryIsReported)
{
    CClass abstract("CTestAbstract", MakeNothing, &Class_CObjectBase);
    CClass broken("CTestNoFactory", nullptr, &Class_CObjectBase);
    std::string out = CaptureStdoutOf([&] { EXPECT_EQ(Classes().CreateClassFromName("CTestAbstract"), nullptr); });
    EXPECT_EQ(out, "");
    out = CaptureStdoutOf([&] { EXPECT_EQ(Classes().CreateClassFromName("CTestNoFactory"), nullptr); });
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\n");
}

TEST(Class, IsAFollowsTheRegisteredParent)
{
    // The registered parent need not be the language base: here a chain of records over the same C++ class.
    CClass vehicle("CTestVehicle", MakeNothing, &Class_CObjectBase);
    CClass car("CTestCar", MakeNothing, &vehicle);
    // A null parent ends the chain, so this record is not even a CObjectBase.
    CClass unrelated("CTestUnrelated", MakeNothing, nullptr);
    struct Case
    {
        const CClass& Record;
        const CClass& Other;
        bool Expected;
    };
    const Case cases[] = {
        {car, car, true},         {car, vehicle, true},    {car, Class_CObjectBase, true},
        {vehicle, car, false},    {Class_CObjectBase, car, false}, {unrelated, Class_CObjectBase, false},
        {Class_CObjectBase, Class_CObjectBase, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Record.IsA(c.Other), c.Expected) << c.Record.GetName().c_str() << " IsA " << c.Other.GetName().c_str();

    std::vector<const CClass*> bases;
    // The walk starts at the parent, so car itself is absent and the nearest base comes first.
    car.GetBaseClasses(bases);
    EXPECT_EQ(bases, (std::vector<const CClass*>{&vehicle, &Class_CObjectBase}));
}

TEST(Class, GetClassesSelectsByRegisteredAncestry)
{
    CClass leaf("CTestLeaf", MakeNothing, &Class_CObjectBase);
    CClass branch("CTestBranch", MakeNothing, &Class_CObjectBase);
    CClass twig("CTestTwig", MakeNothing, &branch);

    std::vector<const CClass*> out;
    // The flag decides whether the class itself counts: leaf has no descendants, so the result is
    // 0 without it and 1 with it.
    EXPECT_EQ(Classes().GetClasses(&leaf, out, false), 0u);
    EXPECT_EQ(Classes().GetClasses(&leaf, out, true), 1u);
    EXPECT_EQ(out.front(), &leaf);

    out.clear();
    EXPECT_EQ(Classes().GetClasses(&branch, out, true), 2u);
    EXPECT_EQ(out, (std::vector<const CClass*>{&branch, &twig})); // name order

    std::vector<const CClass*> all;
    // A null ancestor selects without a filter. The three local records and CObjectBase make at
    // least 4; other registered classes may add more.
    Classes().GetClasses(nullptr, all, false);
    EXPECT_GE(all.size(), 4u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_TRUE(all[i - 1]->GetName() < all[i]->GetName());
}

TEST(Class, FirstRecordKeepsANameThatIsRegisteredTwice)
{
    {
        CClass duplicate("CObjectBase", MakeUnnamed, nullptr);
        EXPECT_EQ(Classes().GetClassFromName("CObjectBase"), &Class_CObjectBase);
        // The duplicate still heads the list; only the lookup by name stays with the earlier
        // record.
        EXPECT_EQ(GStaticClassList, &duplicate);
    }
    // The duplicate going away leaves the name with the record that holds it.
    EXPECT_EQ(Classes().GetClassFromName("CObjectBase"), &Class_CObjectBase);
}

TEST(Class, AStepRegisteredRecordIsUnknownUntilItsStepRegistersItOnce)
{
    {
        CClass record("CTestByStep", MakeUnnamed, &Class_CObjectBase, CClass::RegisteredByStep);
        EXPECT_FALSE(record.IsRegistered());
        EXPECT_NE(GStaticClassList, &record);
        std::string out = CaptureStdoutOf([] { EXPECT_EQ(Classes().CreateClassFromName("CTestByStep"), nullptr); });
        EXPECT_EQ(out, "ERROR: CreateClassFromName(): 'CTestByStep' not found.\n");

        // Remembering the head shows that the second Register() changes nothing: linking again at
        // the front would make the record its own successor.
        CClass* const head = GStaticClassList;
        record.Register();
        record.Register();
        EXPECT_TRUE(record.IsRegistered());
        EXPECT_EQ(GStaticClassList, &record);
        EXPECT_EQ(record.GetNext(), head);
        EXPECT_EQ(Classes().GetClassFromName("CTestByStep"), &record);
        std::unique_ptr<CObjectBase> made(Classes().CreateClassFromName("CTestByStep"));
        EXPECT_NE(made, nullptr);
    }
    // Gone with the record, and a record its step never registered leaves nothing behind either.
    std::string out = CaptureStdoutOf([] { EXPECT_EQ(Classes().FindClass("CTestByStep", nullptr), nullptr); });
    // FindClass misses silently, in contrast to the lookups that log.
    EXPECT_EQ(out, "");
    CClass* const head = GStaticClassList;
    {
        CClass never("CTestNeverRegistered", MakeUnnamed, &Class_CObjectBase, CClass::RegisteredByStep);
    }
    EXPECT_EQ(GStaticClassList, head);
}
