/*
 * Checks names that are stored as an index into a shared table of texts plus a number of their
 * own. The number takes part in comparing and printing but not in the lookup, so names that differ
 * only in their number share one entry. Splitting a display text such as "Car_3" is a step apart
 * from interning, and FromDisplay joins the two. The tests do not empty the table between them, so
 * they compare indices with one another rather than with fixed values.
 */
#include "framework/core/IndexedString.h"
#include "support/CStringText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Splits the text first and interns only the base, so "Car_3" gives the entry "Car" with number 3.
// The constructor alone would intern the whole text.
CIndexedString FromDisplay(char const* display)
{
    CString base;
    unsigned int number = 0;
    CIndexedString::GetBaseAndNumber(CString(display), base, number);
    return CIndexedString(base, number);
}

// A name made by another file's static initialiser, before main.
const CIndexedString StaticName(CString("StaticName"), 2);
}

TEST(IndexedString, InternsEachTextOnce)
{
    CIndexedString car(CString("IdxCar"), CIndexedString::NoNumber);
    CIndexedString again(CString("IdxCar"), 7);
    CIndexedString bus(CString("IdxBus"), CIndexedString::NoNumber);
    EXPECT_EQ(car.GetIndex(), again.GetIndex());
    // New texts get the next free index, so this holds only while "IdxBus" is new to the table and
    // nothing else interns between the two names.
    EXPECT_EQ(bus.GetIndex(), car.GetIndex() + 1);
    EXPECT_EQ(CIndexedString::FindStringIndex(CString("IdxCar")), car.GetIndex());
    EXPECT_EQ(CIndexedString::FindStringIndex(CString("IdxNeverInterned")), -1);
    EXPECT_EQ(Str(StaticName.GetString()), "StaticName_2");

    // Not split at an underscore when interned directly.
    CIndexedString raw(CString("Idx_9"), CIndexedString::NoNumber);
    EXPECT_EQ(Str(raw.GetBaseString()), "Idx_9");
}

TEST(IndexedString, SplitsAndPrintsDisplayTexts)
{
    struct Case
    {
        char const* display;
        char const* base;
        unsigned int number;
        char const* printed;
    };
    // Only the last underscore splits, so "a_b_7" gives "a_b" and 7. A tail that is not a number
    // counts as 0, which is why "my_name" prints as "my_0" and does not come back as it was. A
    // number too large for a signed int stops at 2147483647. With an empty base the number is
    // still split off but not printed.
    Case const cases[] = {
        {"Car_3", "Car", 3, "Car_3"},
        {"Car", "Car", CIndexedString::NoNumber, "Car"},
        {"my_name", "my", 0, "my_0"},
        {"abc_", "abc", 0, "abc_0"},
        {"_5", "", 5, ""},
        {"a_b_7", "a_b", 7, "a_b_7"},
        {"big_3000000000", "big", 2147483647u, "big_2147483647"},
        {"", "", CIndexedString::NoNumber, ""},
    };
    for (Case const& c : cases)
    {
        CString base;
        unsigned int number = 0;
        CIndexedString::GetBaseAndNumber(CString(c.display), base, number);
        EXPECT_EQ(Str(base), c.base) << c.display;
        EXPECT_EQ(number, c.number) << c.display;
        EXPECT_EQ(Str(FromDisplay(c.display).GetString()), c.printed) << c.display;
    }
    EXPECT_EQ(FromDisplay("Car_3"), CIndexedString(CString("Car"), 3));
    EXPECT_NE(FromDisplay("Car_3"), FromDisplay("Car_4"));
    // The number is printed as a signed value, so 0xFFFFFFFE comes out as -2.
    EXPECT_EQ(Str(CIndexedString(CString("Neg"), 0xFFFFFFFEu).GetString()), "Neg_-2");

    // Splitting a text into itself.
    CString same("Self_12");
    unsigned int number = 0;
    // Input and base are the same object here, so the number must come out right even though the
    // text it is read from gets overwritten.
    CIndexedString::GetBaseAndNumber(same, same, number);
    EXPECT_EQ(Str(same), "Self");
    EXPECT_EQ(number, 12u);
}

TEST(IndexedString, EmptyNamesAndCharacters)
{
    // An empty text gets index -1 whatever its number, yet the number still counts in comparisons,
    // so this name differs from EmptyString.
    CIndexedString emptyFive(CString(""), 5);
    EXPECT_EQ(emptyFive.GetIndex(), -1);
    EXPECT_EQ(Str(emptyFive.GetString()), "");
    EXPECT_NE(emptyFive, CIndexedString::EmptyString);
    EXPECT_EQ(CIndexedString::EmptyString, CIndexedString());
    // Compares addresses: the empty name hands out the one shared empty text, not a copy.
    EXPECT_EQ(&CIndexedString::EmptyString.GetBaseString(), &CString::EmptyString);

    CIndexedString name(CString("Chars"), 1);
    EXPECT_EQ(name[0], 'C');
    EXPECT_EQ(name[4], 's');
    // "Chars" has the positions 0 to 4. Reading at 5 or at -1 gives 0 instead of reaching outside
    // the text.
    EXPECT_EQ(name[5], 0);
    EXPECT_EQ(name[-1], 0);
    EXPECT_EQ(CIndexedString::EmptyString[0], 0);
}

TEST(IndexedString, IndexConstructorClampsToTheTable)
{
    // Interning a text first makes sure the table has an entry 0 for the clamped indices below to
    // land on.
    CIndexedString first(CString("IdxFirst"), CIndexedString::NoNumber);
    CIndexedString byIndex(static_cast<unsigned int>(first.GetIndex()), 4);
    EXPECT_EQ(byIndex.GetIndex(), first.GetIndex());
    EXPECT_EQ(byIndex.GetNumber(), 4u);

    // The table is not empty here, so index 0 is a real entry.
    CIndexedString outside(0xFFFFFFFFu, 1);
    EXPECT_EQ(outside.GetIndex(), 0);
    CIndexedString atSize(static_cast<unsigned int>(CIndexedString::GetCapacity()) + 100u, 1);
    EXPECT_EQ(atSize.GetIndex(), 0);
    EXPECT_EQ(outside.GetBaseString(), CIndexedString(0u, 0).GetBaseString());
}

TEST(IndexedString, SetsOrderByFirstInterningWithTheEmptyNameLast)
{
    // Zebra is interned before apple, so an alphabetical order would fail the test. Within one
    // base the numbers rise and the name without a number follows them. The empty name comes last
    // although its index is -1.
    CIndexedString zebra(CString("IdxOrderZebra"), CIndexedString::NoNumber);
    CIndexedString apple(CString("IdxOrderApple"), CIndexedString::NoNumber);
    std::set<CIndexedString> names{CIndexedString::EmptyString, apple, CIndexedString(CString("IdxOrderZebra"), 2),
                                   zebra, CIndexedString(CString("IdxOrderZebra"), 1)};
    std::vector<std::string> order;
    for (CIndexedString const& n : names)
        order.push_back(Str(n.GetString()));
    EXPECT_EQ(order, (std::vector<std::string>{"IdxOrderZebra_1", "IdxOrderZebra_2", "IdxOrderZebra",
                                               "IdxOrderApple", ""}));
}

TEST(ThreadIndexedString, BaseTextsStayPutWhileTheTableGrows)
{
    CIndexedString kept(CString("IdxKept"), CIndexedString::NoNumber);
    CString const* address = &kept.GetBaseString();
    int capacity = CIndexedString::GetCapacity();
    // SetCapacity only grows the table: asking for 1 afterwards leaves the larger capacity in
    // place, and -1 must simply be survived.
    CIndexedString::SetCapacity(capacity + 10);
    EXPECT_GE(CIndexedString::GetCapacity(), capacity + 10);
    CIndexedString::SetCapacity(1);
    EXPECT_GE(CIndexedString::GetCapacity(), capacity + 10);
    CIndexedString::SetCapacity(-1);

    // Several threads intern at once while this one keeps reading its reference.
    std::vector<std::thread> threads;
    // Four threads with 500 texts each add 2000 different entries, which puts the growth of the
    // table under load from several threads.
    for (int t = 0; t < 4; ++t)
    {
        // The thread number is captured by value, since the loop changes t while the threads are
        // already running.
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i)
                CIndexedString(CString::Printf("IdxGrow_%d_%d", t, i), CIndexedString::NoNumber);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The same address after the growth means that references from GetBaseString stay usable while
    // others intern.
    EXPECT_EQ(&kept.GetBaseString(), address);
    EXPECT_EQ(Str(*address), "IdxKept");
    // Had the text not been found, the -1 would turn into a huge unsigned index and be clamped to
    // entry 0, so the comparison would fail on a different text.
    EXPECT_EQ(Str(CIndexedString(CIndexedString::FindStringIndex(CString("IdxGrow_3_499")), 0).GetBaseString()),
              "IdxGrow_3_499");
}
