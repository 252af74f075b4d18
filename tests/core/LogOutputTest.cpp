/*
 * Follows a log line from the formatting call to standard output and to the registered listeners.
 * The text is cut to a fixed length and gets a line feed if it has none. A listener is registered
 * by being constructed and leaves by being destroyed, so its scope decides which lines it sees.
 * StaticListener lives through all the tests and collects their lines as well, so tests look at
 * its last line or at how far its list grew. The filter lists are static state too, and the filter
 * test resets them at its start and end.
 */
#include "framework/core/LogOutput.h"

#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Registration comes with the base class, so declaring an object of this type is enough to start
// recording. Each line is copied into a string of its own, because the text is handed over only
// for the length of the call.
class CRecordingListener : public CLogOutputListener
{
public:
    void Output(CString const& text) override { Lines.emplace_back(text.c_str(), text.length()); }
    std::vector<std::string> Lines;
};

// A listener that is a static object of another file registers before main.
CRecordingListener StaticListener;

}

TEST(LogOutput, LinesReachStandardOutputAndListenersEachEndingWithALineFeed)
{
    CRecordingListener listener;
    std::string out = CaptureStdoutOf([] {
        // The argument "100%s" must come out unchanged, which shows that the finished line is not
        // used as a format again. The text already ends with a line feed, so no second one is
        // added.
        CLogOutput::Printf("ERROR: %s %d\n", "100%s", 7);
        CLogOutput::OutputString(CString("no line end"));
        // In the wide form %s takes a wide string, and the line reaches output and listeners as
        // narrow text.
        CLogOutput::Printf(L"wide %d %s\n", 3, L"w");
    });
    EXPECT_EQ(out, "ERROR: 100%s 7\nno line end\nwide 3 w\n");
    EXPECT_EQ(listener.Lines, (std::vector<std::string>{"ERROR: 100%s 7\n", "no line end\n", "wide 3 w\n"}));
    EXPECT_FALSE(StaticListener.Lines.empty());
    EXPECT_EQ(StaticListener.Lines.back(), "wide 3 w\n");
}

TEST(LogOutput, LongLinesAreCutTo2047Characters)
{
    CRecordingListener listener;
    // The line feed is added after the cut, so 3000 characters become 2047 plus the line feed. The
    // wide form has a smaller limit: 600 characters become 511.
    std::string longText(3000, 'x');
    std::string out = CaptureStdoutOf([&] { CLogOutput::Printf("%s", longText.c_str()); });
    EXPECT_EQ(out, std::string(2047, 'x') + "\n");
    ASSERT_EQ(listener.Lines.size(), 1u);
    EXPECT_EQ(listener.Lines[0], std::string(2047, 'x') + "\n");

    std::wstring wideText(600, L'w');
    EXPECT_EQ(CaptureStdoutOf([&] { CLogOutput::Printf(L"%s", wideText.c_str()); }), std::string(511, 'w') + "\n");
}

TEST(LogOutput, ListenerGetsExactlyTheLinesWhileRegistered)
{
    testing::internal::CaptureStdout();
    CLogOutput::OutputString(CString("before"));
    std::vector<std::string> seen;
    {
        CRecordingListener listener;
        CLogOutput::OutputString(CString("during"));
        // The copy takes over "during", the only line recorded so far, and is registered in its
        // own right, so it receives "both" as well.
        CRecordingListener copy(listener);
        CLogOutput::OutputString(CString("both"));
        // Saved before the scope ends, since the listener and its lines are gone by the time
        // "after" is logged.
        seen = listener.Lines;
        EXPECT_EQ(copy.Lines, (std::vector<std::string>{"during\n", "both\n"}));
    }
    CLogOutput::OutputString(CString("after"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(seen, (std::vector<std::string>{"during\n", "both\n"}));
}

TEST(LogOutput, ListenerMayRemoveAnotherWhileALineIsOut)
{
    // Destroys another listener from inside Output, while the line is still being handed round.
    // The walk over the listeners must cope with one of them vanishing.
    struct CRemovingListener : CLogOutputListener
    {
        std::unique_ptr<CRecordingListener> Other;
        void Output(CString const&) override { Other.reset(); }
    };
    testing::internal::CaptureStdout();
    auto remover = std::make_unique<CRemovingListener>();
    remover->Other = std::make_unique<CRecordingListener>();
    CLogOutput::OutputString(CString("line"));
    // The second line goes out after the removal. Other is already null then, so the reset does
    // nothing.
    CLogOutput::OutputString(CString("again"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(remover->Other, nullptr);
}

TEST(LogOutput, LuaLines)
{
    CRecordingListener listener;
    EXPECT_EQ(CaptureStdoutOf([] { RQLuaPrint("oops"); }), "LUAERROR: oops\n");
    // RQLuaOutputDebug writes to standard output only, which is why this line is absent from the
    // listener's list below. The "%d" is printed as it stands.
    EXPECT_EQ(CaptureStdoutOf([] { RQLuaOutputDebug("50%d"); }), "LUAERROR: 50%d\n");
    // A null text is treated as an empty one, and the line still goes out.
    EXPECT_EQ(CaptureStdoutOf([] { RQLuaPrint(nullptr); }), "LUAERROR: \n");
    EXPECT_EQ(listener.Lines, (std::vector<std::string>{"LUAERROR: oops\n", "LUAERROR: \n"}));
}

TEST(LogOutput, FilterListsAreKeptButFilterNothing)
{
    // The lists outlive a single test, so this one starts from a known state.
    CLogOutput::ResetFiltering();
    EXPECT_TRUE(CLogOutput::GetPermitAll());
    CLogOutput::AddToPermitList(CString("render"));
    // One name in the permit list is enough to end "permit all", and clearing the list brings it
    // back. Neither changes what is printed: "anything" still goes out, and "physics" passes
    // without being listed.
    EXPECT_FALSE(CLogOutput::GetPermitAll());
    EXPECT_EQ(CLogOutput::GetPermitList().count(CIndexedString(CString("render"), CIndexedString::NoNumber)), 1u);
    EXPECT_EQ(CaptureStdoutOf([] { CLogOutput::OutputString(CString("anything")); }), "anything\n");
    EXPECT_TRUE(CLogOutput::PassesFiltering(CString("physics")));

    // An empty permit list means everything is permitted. "net" is given twice but the list is a
    // set, so two names remain.
    CLogOutput::SetFiltering({}, {CString("audio_2"), CString("net"), CString("net")});
    EXPECT_TRUE(CLogOutput::GetPermitAll());
    EXPECT_TRUE(CLogOutput::GetPermitList().empty());
    std::set<CIndexedString> suppressed = CLogOutput::GetSuppressList();
    EXPECT_EQ(suppressed.size(), 2u);
    // Names are interned as given, not split at the underscore.
    EXPECT_EQ(suppressed.count(CIndexedString(CString("audio_2"), CIndexedString::NoNumber)), 1u);

    CLogOutput::SetFiltering({CString("a")}, {});
    EXPECT_FALSE(CLogOutput::GetPermitAll());
    CLogOutput::ClearPermitList();
    EXPECT_TRUE(CLogOutput::GetPermitAll());
    CLogOutput::AddToSuppressList(CString("x"));
    CLogOutput::ClearSuppressList();
    EXPECT_TRUE(CLogOutput::GetSuppressList().empty());
    CLogOutput::AddToPermitList(CString("y"));
    CLogOutput::ResetFiltering();
    EXPECT_TRUE(CLogOutput::GetPermitAll());
    EXPECT_TRUE(CLogOutput::GetPermitList().empty());
}

// A line no longer than one the thread logged before takes no block, also when a listener logs while it is out (the
// inner line must not overwrite the outer one that the other listeners still read).
TEST(LogOutput, WarmLinesTakeNoBlockAndALoggingListenerKeepsTheOuterLine)
{
    // Both texts are too long for a string's internal buffer, so recording one costs exactly one
    // block. They end with the line feed that the log adds, since they are compared with what
    // listeners receive.
    static const char* const Outer = "frame: a line long enough to live outside the text object\n";
    static const char* const Inner = "echo: another line long enough to live outside the text object\n";
    // Logs a line of its own in answer to each outer one, and notes what it was shown after that.
    struct CEchoingListener : CLogOutputListener
    {
        int OuterSeen = 0, InnerSeen = 0, OuterIntactAfterEcho = 0;
        void Output(CString const& text) override
        {
            // An echo must not be answered, or the two listeners would go on answering each other
            // without end.
            if (std::strcmp(text.c_str(), Inner) == 0)
            {
                ++InnerSeen;
                return;
            }
            if (std::strcmp(text.c_str(), Outer) != 0)
                return;
            ++OuterSeen;
            CLogOutput::Printf("echo: another line long enough to live outside the text object");
            // The outer text is compared again after the nested call, so a buffer shared by both
            // lines would show up here.
            OuterIntactAfterEcho += std::strcmp(text.c_str(), Outer) == 0 ? 1 : 0;
        }
    };
    CEchoingListener first, second;
    const auto logSome = [] {
        for (int i = 0; i < 3; ++i)
            CLogOutput::Printf("frame: a line long enough to live outside the %s", "text object");
    };
    testing::internal::CaptureStdout();
    // The first run lets the log take the buffers it needs for these lengths, so only the second,
    // warm run is measured.
    logSome();
    // The file's static listener copies each line (one block apiece, its list reserved here): nothing else may take one.
    StaticListener.Lines.reserve(StaticListener.Lines.size() + 64);
    const size_t recordedBefore = StaticListener.Lines.size();
    const size_t before = AllocationCounter::Count();
    logSome();
    const size_t taken = AllocationCounter::Count() - before;
    testing::internal::GetCapturedStdout();
    // Each of the 3 outer lines is echoed by two listeners: 3 * (1 + 2) = 9 lines.
    EXPECT_EQ(StaticListener.Lines.size() - recordedBefore, 9u);
    // Nine blocks for nine recorded copies leaves none for the logging itself.
    EXPECT_EQ(taken, 9u);
    // Each listener saw six outer lines, still whole after its own and the other's echoes, and every echo.
    for (const CEchoingListener* listener : {&first, &second})
    {
        // Two runs of 3 lines give 6 outer lines. Each of them brings an echo from both listeners,
        // so each listener sees 6 * 2 = 12 echoes.
        EXPECT_EQ(listener->OuterSeen, 6);
        EXPECT_EQ(listener->OuterIntactAfterEcho, 6);
        EXPECT_EQ(listener->InnerSeen, 12);
    }
}
