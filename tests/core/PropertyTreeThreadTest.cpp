/*
 * Two stress tests that let a worker thread read one property, player.cash, while the main thread
 * keeps changing its value and its type. Each test waits until the worker has completed a read,
 * runs a fixed number of replacements, waits for one more read, then raises the stop flag and
 * joins. Flag and counter are atomic; the sets and strings the worker fills are plain, so they are
 * examined only after the join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "framework/core/PropertyTree.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/io/File.h"
#include "support/TempWorkingFolder.h"
#include "support/WaitUntil.h"
#include "support/TempWorkingFolder.h"

// The loading screen expands macros on its own thread while the main thread sets properties and reads settings files
// that replace them with properties of another type. Run under ThreadSanitizer by scripts/run-tests.
TEST(ThreadPropertyTree, MacrosOnAWorkerSeeWholeValuesWhileTheMainThreadReplacesThem)
{
    CTempWorkingFolder folder;
    NewTestFramework();
    CPropertyTree& tree = CGameFramework::Game->GetGameProperties();
    tree.SetProperty(CString("player.cash"), CProperty_Int(0));

    // The document is a temporary that ends with this statement, while the element is read in 300
    // rounds and deleted at the end, so the test owns the element.
    CXmlElement* asString = CXmlDocument(CString("<Property><Property name=\"player\"><Property name=\"cash\" "
                                                 "type=\"string\" value=\"plenty of cash\"/></Property></Property>"),
                                         CCryptoEncoder())
                                .getDocumentElement(false);
    CXmlElement* asInt = CXmlDocument(CString("<Property><Property name=\"player\"><Property name=\"cash\" "
                                              "type=\"int\" value=\"1500\"/></Property></Property>"),
                                      CCryptoEncoder())
                             .getDocumentElement(false);
    ASSERT_NE(asString, nullptr);
    ASSERT_NE(asInt, nullptr);

    std::atomic<bool> stop(false);
    std::atomic<int> expansions(0);
    // Written only by the loader and read after the join, so it needs no lock. A set keeps one
    // entry per distinct text, however many thousand expansions run.
    std::set<std::string> seen;
    std::thread loader([&] {
        while (!stop)
        {
            CString text = CPropertyUtil::ProcessMacros(CString("Cash: @(player.cash)"));
            seen.insert(std::string(text.c_str(), text.length()));
            ++expansions;
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return expansions > 0; }));

    // One round takes the value through int, new string, string assigned in place, new int, int
    // assigned in place. The last round leaves 299.
    for (int i = 0; i < 300; ++i)
    {
        tree.ReadFromXML(*asString); // replaces the int by a new string property
        tree.SetProperty(CString("player.cash"), CProperty_String(CString("a long text that is assigned in place")));
        tree.ReadFromXML(*asInt); // and back
        tree.SetProperty(CString("player.cash"), CProperty_Int(i));
    }
    // Taken after the last write, so the wait succeeds only if the loader is still completing
    // expansions and did not hang during the replacements.
    int const before = expansions;
    EXPECT_TRUE(WaitUntil([&] { return expansions > before; }));
    stop = true;
    loader.join();
    delete asString;
    delete asInt;
    // Comes after the join because the loader's macros are resolved from this framework's
    // properties.
    CGameFramework::Game = nullptr;

    for (std::string const& text : seen)
    {
        // The prefix "Cash: " is six characters long, so the digit check starts at index 6. "Cash:
        // 299" passes, while a mix such as "Cash: 15nty" is reported.
        bool whole = text == "Cash: plenty of cash" || text == "Cash: a long text that is assigned in place" ||
                     text == "Cash: 1500" || text.find_first_not_of("0123456789", 6) == std::string::npos;
        EXPECT_TRUE(whole) << text;
    }
}

// A worker keeps a property it was handed and reads copies while the main thread reads settings files that hold the
// same path as another kind: the handed-out property stays readable, and the copies are whole values.
TEST(ThreadPropertyTree, HandedOutPropertyStaysReadableWhileSettingsFilesOfOtherKindsAreRead)
{
    CTempWorkingFolder folder;
    auto settings = [](const char* type, const char* value) {
        return std::string("<Property><Property name=\"player\"><Property name=\"cash\" type=\"") + type +
               "\" value=\"" + value + "\"/></Property></Property>";
    };
    const CFile asString(CString(folder.WriteFile("string.xml", settings("string", "plenty")).c_str()));
    const CFile asFloat(CString(folder.WriteFile("float.xml", settings("float", "2.25")).c_str()));
    const CFile asInt(CString(folder.WriteFile("int.xml", settings("int", "1500")).c_str()));

    CPropertyTree tree;
    CProperty* handedOut = tree.SetProperty(CString("player.cash"), CProperty_Int(7));
    ASSERT_NE(handedOut, nullptr);

    std::atomic<bool> stop(false);
    std::atomic<int> reads(0);
    std::set<std::string> copies;
    std::string kept;
    std::thread worker([&] {
        while (!stop)
        {
            {
                // The raw pointer is read under the tree's lock. The inner braces release it
                // before CopyProperty is called, so the worker does not hold it for the whole
                // iteration.
                CThreadCriticalSection::CScopedLock hold(tree.GetLock());
                kept = handedOut->ToString().c_str();
            }
            // PropertyType_Null asks for the property whatever its type, as the path may hold a
            // string, float or int at this moment. The copy belongs to the worker and is read
            // without the lock.
            if (std::unique_ptr<CProperty> copy = tree.CopyProperty(CString("player.cash"), PropertyType_Null))
                copies.insert(copy->ToString().c_str());
            ++reads;
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return reads > 0; }));
    for (int i = 0; i < 100; ++i)
    {
        tree.ReadFromFile(asString, false);
        tree.ReadFromFile(asFloat, false);
        tree.ReadFromFile(asInt, false);
    }
    const int before = reads;
    EXPECT_TRUE(WaitUntil([&] { return reads > before; }));
    stop = true;
    worker.join();

    // Still the first value after 300 file reads: replacing the property must leave the handed-out
    // object alone, even when int.xml puts an int back under the same path.
    EXPECT_EQ(kept, "7");
    // The float is matched by its beginning only, so a text with trailing zeros such as 2.250000
    // is accepted too.
    for (const std::string& text : copies)
        EXPECT_TRUE(text == "7" || text == "plenty" || text.rfind("2.25", 0) == 0 || text == "1500") << text;
    // Each round ends with int.xml, so 1500 is what must remain.
    EXPECT_EQ(tree.CopyProperty(CString("player.cash"), PropertyType_Int)->ToString(), CString("1500"));
}
