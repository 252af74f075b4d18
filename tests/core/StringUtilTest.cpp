/*
 * Pins down how text is cut into tokens and CSV fields, written to a list that the caller
 * supplies. Tables pair an input with its expected result, and lists are turned into standard
 * strings for comparison. The two calls treat the list differently: tokenise overwrites from the
 * front and leaves older entries behind, so its return value tells how many are valid, while
 * ParseCsv leaves just the fields it found.
 */
#include "framework/core/StringUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Copies by stored length rather than up to a terminator, so a wrong length shows up as a
// mismatch.
std::vector<std::string> Texts(std::vector<CString> const& list)
{
    std::vector<std::string> out;
    for (CString const& s : list)
        out.emplace_back(s.c_str(), s.length());
    return out;
}
}

TEST(StringUtil, TokeniseSplitsAtSpacesAndKeepsQuotedRuns)
{
    struct Case
    {
        char const* text;
        int count;
        std::vector<std::string> tokens;
    };
    // Only spaces separate here, a tab stays inside its token. A quote in the middle of a word
    // yields an empty token first, then the word joined with the quoted run.
    Case const cases[] = {
        {"x \"y z\"", 2, {"x", "y z"}},
        {"  a\tb  c ", 2, {"a\tb", "c"}},
        {"\"\" x", 2, {"", "x"}},
        {"ab\"cd\"", 2, {"", "abcd"}},
        {"\"open to the end", 1, {"open to the end"}},
        {"", 0, {}},
    };
    for (Case const& c : cases)
    {
        // A fresh list for each case, since leftovers of a longer one would spoil the comparison.
        std::vector<CString> list;
        EXPECT_EQ(CStringUtil::tokenise(c.text, list), c.count) << c.text;
        EXPECT_EQ(Texts(list), c.tokens) << c.text;
    }
    std::vector<CString> none;
    EXPECT_EQ(CStringUtil::tokenise(nullptr, none), 0);
}

TEST(StringUtil, TokeniseReusesTheListWithoutShrinkingIt)
{
    std::vector<CString> list;
    EXPECT_EQ(CStringUtil::tokenise("x \"y z\"", list), 2);
    EXPECT_EQ(CStringUtil::tokenise("q", list), 1);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"q", "y z"}));
}

TEST(StringUtil, TokensLongerThanAnyFixedBufferAreKeptWhole)
{
    std::string huge(10000, 'a');
    std::string text = "s " + huge + " \"" + huge + "\"";
    std::vector<CString> list;
    ASSERT_EQ(CStringUtil::tokenise(text.c_str(), list), 3);
    EXPECT_EQ(list[1].length(), 10000u);
    EXPECT_EQ(list[2].length(), 10000u);
    // The list still holds three tokens and must shrink to two fields.
    CStringUtil::ParseCsv(("x," + huge).c_str(), list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].length(), 10000u);
}

TEST(ThreadStringUtil, TokeniseRunsOnSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([t, &failures] {
            // Each thread has its own letter and length (100 to 103), so text mixed up between
            // threads cannot pass as right.
            std::string word(100 + t, static_cast<char>('a' + t));
            std::string text = word + " " + word;
            std::vector<CString> list;
            for (int i = 0; i < 300; ++i)
            {
                // The count is tested first, which keeps the two index accesses within the list.
                if (CStringUtil::tokenise(text.c_str(), list) != 2 || !(list[0] == word.c_str()) ||
                    !(list[1] == word.c_str()))
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, (std::vector<int>{0, 0, 0, 0}));
}

TEST(StringUtil, ParseCsvDropsEmptyFieldsAndKeepsQuotedCommas)
{
    struct Case
    {
        char const* text;
        std::vector<std::string> fields;
    };
    Case const cases[] = {
        {"a,,\"b,c\",d", {"a", "b,c", "d"}},
        {",lead, spaced field ,", {"lead", " spaced field "}},
        {"\"q\",x", {"q", "x"}},
        {"", {}},
    };
    for (Case const& c : cases)
    {
        // Four old entries, more than any case yields, so a field list that was not cut down would
        // show.
        std::vector<CString> list{CString("stale"), CString("stale"), CString("stale"), CString("stale")};
        CStringUtil::ParseCsv(c.text, list);
        EXPECT_EQ(Texts(list), c.fields) << c.text;
    }
}
