/*
 * Checks the stack of objects currently being worked on, and the editor warning that prints this
 * stack in front of its message. Constructing a CObjectReferenceStack adds an entry and leaving
 * its scope takes it off, so entries nest as blocks do. Each thread has its own stack, and the
 * warning lists it from the outermost object to the innermost.
 */
#include "framework/core/ObjectReferenceStack.h"

#include "framework/core/ObjectBase.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ThreadObjectReferenceStack, EntriesTakeOrInheritTheTemplateAndGoWithTheirScope)
{
    CObjectBase crate(CIndexedString("crate", 2));
    CObjectBase wheel(CIndexedString("wheel", 1));
    const CIndexedString templateName("crates", CIndexedString::NoNumber);
    {
        CObjectReferenceStack outer(crate, templateName, "crates.obx");
        // With an empty template name the entry takes over the one beneath it, here "crates", and
        // its description is dropped.
        CObjectReferenceStack inner(wheel, CIndexedString::EmptyString, "ignored");
        const auto& stack = CObjectReferenceStack::ReferenceStack;
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack[0].Object, &crate);
        EXPECT_EQ(stack[0].ObjectName, crate.GetName());
        EXPECT_EQ(stack[0].TemplateName, templateName);
        EXPECT_EQ(stack[0].Description, " [Template: crates.obx]");
        EXPECT_EQ(stack[1].TemplateName, templateName);
        EXPECT_EQ(stack[1].Description, "");

        const std::string line = CaptureStdoutOf([] { RQEditorWarningPrintf("bad %s", "value"); });
        EXPECT_EQ(line, "EditorWarning: <ObjStack>crate_2 [Template: crates.obx],wheel_1</ObjStack> bad value\n");

        // Another thread reads objects of its own.
        std::thread other([] { EXPECT_TRUE(CObjectReferenceStack::ReferenceStack.empty()); });
        // Joined while both entries are still in scope; otherwise an empty stack in the other
        // thread would prove nothing.
        other.join();
    }
    EXPECT_TRUE(CObjectReferenceStack::ReferenceStack.empty());
}

TEST(ObjectReferenceStack, EditorWarningEndsWithOneLineFeed)
{
    CObjectBase car(CIndexedString("car", 1));
    CObjectBase wheel(CIndexedString("wheel", 2));
    CObjectReferenceStack outer(car, CIndexedString::EmptyString, "");
    CObjectReferenceStack inner(wheel, CIndexedString::EmptyString, "");
    const std::string prefix = "EditorWarning: <ObjStack>car_1,wheel_2</ObjStack> ";
    // A line feed is added only where the message does not end with one, so even the empty message
    // closes its line.
    const std::pair<const char*, const char*> cases[] = {
        {"bad value\n", "bad value\n"}, {"bad value", "bad value\n"}, {"", "\n"}};
    for (const auto& c : cases)
    {
        int length = 0;
        const std::string line = CaptureStdoutOf([&] { length = RQEditorWarningPrintf("%s", c.first); });
        EXPECT_EQ(line, prefix + c.second) << c.first;
        // The length covers the whole line: for "bad value" it is 50 for the prefix plus 10 for
        // the message and its line feed, so 60.
        EXPECT_EQ(length, static_cast<int>(line.size()));
        EXPECT_EQ(CaptureStdoutOf([&] { RQEditorWarningPrintf(L"%s", CWString(c.first).c_str()); }), line);
    }
}

TEST(ObjectReferenceStack, EditorWarningCutsLongMessages)
{
    const std::string longText(5000, 'x');
    const std::string line = CaptureStdoutOf([&] { RQEditorWarningPrintf("%s", longText.c_str()); });
    // The limit of 2047 characters applies to the message alone; prefix and line feed come on top.
    EXPECT_EQ(line, "EditorWarning: <ObjStack></ObjStack> " + std::string(2047, 'x') + "\n");
    const std::string wide = CaptureStdoutOf([&] { RQEditorWarningPrintf(L"%s", CWString(longText.c_str()).c_str()); });
    EXPECT_EQ(wide, line);
}
