// The fixed-capacity list: appending past the capacity drops the oldest value, walks run oldest to newest, and
// appending never allocates.

#include "framework/core/FixedFIFOList.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Copies the list through its own iterators, so a comparison of the result checks the order of the
// walk as well as the values.
template <typename T>
std::vector<T> Walk(const CFixedFIFOList<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}
} // namespace

TEST(FixedFIFOList, KeepsTheNewestValuesUpToItsCapacityOldestFirst)
{
    // Capacity 3 with 7 values appended drops 1 to 4 and keeps 5, 6, 7. Capacity 0 is allowed too:
    // each append is accepted and nothing is kept.
    const struct
    {
        size_t Capacity;
        int Appended;
        std::vector<int> Kept;
    } cases[] = {
        {3, 0, {}},
        {3, 2, {1, 2}},
        {3, 3, {1, 2, 3}},
        {3, 7, {5, 6, 7}},
        {1, 4, {4}},
        {0, 4, {}},
    };
    for (const auto& c : cases)
    {
        CFixedFIFOList<int> list(c.Capacity);
        for (int i = 1; i <= c.Appended; ++i)
            list.push_back(i);
        EXPECT_EQ(Walk(list), c.Kept) << c.Capacity << " " << c.Appended;
        EXPECT_EQ(list.size(), c.Kept.size());
        EXPECT_EQ(list.empty(), c.Kept.empty());
        EXPECT_EQ(list.capacity(), c.Capacity);
    }
}

TEST(FixedFIFOList, AClearedListFillsAgainInOrder)
{
    // With room for three, "a" has already been dropped when the list is cleared, so the clear is
    // tested on a list that has overflowed. The second run overflows again and loses "e" and "f".
    CFixedFIFOList<std::string> list(3);
    for (const char* word : {"a", "b", "c", "d"})
        list.push_back(word);
    list.clear();
    EXPECT_TRUE(list.empty());
    for (const char* word : {"e", "f", "g", "h", "i"})
        list.push_back(word);
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"g", "h", "i"}));
}

TEST(FixedFIFOList, AppendingNeverAllocates)
{
    CFixedFIFOList<float> list(5);
    // Read after the list is built, so blocks taken by the constructor do not count. Only the 100
    // appends, the clear and the append after it are measured.
    const size_t before = AllocationCounter::Count();
    for (int i = 0; i < 100; ++i)
        list.push_back(static_cast<float>(i));
    list.clear();
    list.push_back(1.0f);
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
}
