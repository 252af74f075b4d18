// The UI's start-up registration step: its order, running it again, creating its classes by name, the widget table's
// parents and default widget names, and the UI event names.

#include "framework/UI/UIEventType.h"
#include "framework/UI/UIRegisterClasses.h"
#include "framework/UI/UITextProcessor.h"
#include "framework/UI/UIWidget.h"
#include "framework/core/Class.h"
#include "framework/core/ClassHolder.h"
#include "framework/core/ClassManager.h"
#include "framework/core/ObjectBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{
// Positions in the static class list, counted from its head (the newest record).
std::map<std::string, int> ListPositions()
{
    std::map<std::string, int> positions;
    int position = 0;
    // emplace does not overwrite, so a name that appears twice keeps its position nearest the
    // head. The position still advances for every record.
    for (const CClass* record = GStaticClassList; record; record = record->GetNext())
        positions.emplace(record->GetName().c_str(), position++);
    return positions;
}

// Compares addresses, not names, so another record with the same name would not be counted.
int CountInList(const CClass* wanted)
{
    int count = 0;
    for (const CClass* record = GStaticClassList; record; record = record->GetNext())
        count += record == wanted;
    return count;
}
} // namespace

TEST(UIRegisterClasses, RegistersTheWidgetCoreThenTheWidgetTableInItsOrder)
{
    // The widget core, then the rows of the widget table that exist so far.
    const char* const order[] = {
        "CUIWidget",           "CUIWidgetLayout",         "CUIWidgetComponent",   "CUIButton",
        "CUITextButton",       "CUITextWidget",           "CUITextInputWidget",   "CDraggableWidget",
        "CWindowWidget",       "CListBoxWidget",          "CThumbstickWidget",    "CTouchscreenButtonWidget",
        "CScreenTransitionButton", "CUIExitAppButton",    "CUIGuageWidget",       "CUISliderWidget",
        "CUIMultiStateButton", "CUIToggleButton",         "CUIConditionalWidget", "CUITreeViewWidget",
        "CUITextProcessor",    "CUITextProcessor_PasswordText", "CUITextProcessor_AddCursor",
    };
    UIRegisterClasses();
    // Taken after the registration, so the map holds every class in the table whether or not an
    // earlier test had already registered them.
    const std::map<std::string, int> positions = ListPositions();
    for (size_t i = 0; i < sizeof(order) / sizeof(order[0]); ++i)
    {
        // Stops at a missing name before at() below would throw for it.
        ASSERT_EQ(positions.count(order[i]), 1u) << order[i];
        // Registered later means nearer the head.
        if (i > 0)
        {
            // CUIWidget is registered first, so its position must be larger than that of
            // CUIWidgetLayout, and so on down the table. Only the relative order is checked; other
            // classes may stand in between.
            EXPECT_LT(positions.at(order[i]), positions.at(order[i - 1])) << order[i] << " after " << order[i - 1];
        }
    }
}

TEST(UIRegisterClasses, RunningAgainRegistersNothingTwiceAndTheHoldersShareTheRecords)
{
    UIRegisterClasses();
    const CClass* const head = GStaticClassList;
    UIRegisterClasses();
    // New records go in at the head, so an unchanged head shows that the second run added nothing.
    EXPECT_EQ(GStaticClassList, head);

    int count = 0;
    // The array of records ends with a null pointer, which is what stops the loop.
    for (const CClass* const* record = UIRegisteredClasses(); *record; ++record, ++count)
    {
        const CClass& expected = **record;
        EXPECT_TRUE(expected.IsRegistered()) << expected.GetName().c_str();
        EXPECT_EQ(CountInList(&expected), 1) << expected.GetName().c_str();
        // The manager must return this very record, not just one with the same name.
        EXPECT_EQ(CClass::GetClassManager()->FindClass(expected.GetName(), nullptr), &expected)
            << expected.GetName().c_str();
    }
    // A lower bound rather than an exact number, so adding a class does not break the test.
    EXPECT_GE(count, 20);

    // The registration log's nodes name the very records the step registered.
    int held = 0;
    for (const CClassHolder* node = CClassHolder::Storage; node; node = node->Next)
    {
        const CClass* record = node->GetHeldClass();
        // A node may hold no class, so the pointer is tested before use. Only widgets, widget
        // components and classes derived from them are checked, because the log can hold classes
        // that this step does not register.
        if (record && (record->IsA(Class_CUIWidget) || record->IsA(Class_CUIWidgetComponent)))
        {
            ++held;
            EXPECT_TRUE(record->IsRegistered()) << record->GetName().c_str();
            EXPECT_EQ(CClass::GetClassManager()->FindClass(record->GetName(), nullptr), record);
        }
    }
    // Without this the test would pass even if the loop had found nothing to check.
    EXPECT_GT(held, 0);
}

TEST(UIRegisterClasses, EveryRegisteredClassIsCreatedByNameAsItself)
{
    UIRegisterClasses();
    for (const CClass* const* record = UIRegisteredClasses(); *record; ++record)
    {
        // The caller owns what the factory makes, so each object is deleted at the end of its
        // turn.
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName((*record)->GetName()));
        // The text processors' base is abstract: its factory makes nothing.
        if (*record == &Class_CUITextProcessor)
        {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr) << (*record)->GetName().c_str();
        // Compares the records' addresses. A factory that made an object of the base class instead
        // would give the base's record and fail here.
        EXPECT_EQ(&made->GetClass(), *record) << (*record)->GetName().c_str();
    }

    // The core's factories give fixed widget names.
    const struct
    {
        const char* Class;
        const char* WidgetName;
    } names[] = {{"CUIWidget", "unnamed"}, {"CUIWidgetLayout", "layout"}, {"CUIScreen", "scene"}};
    for (const auto& c : names)
    {
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(c.Class));
        // Points into the object that made owns, so it is valid only within this turn of the loop.
        auto* widget = dynamic_cast<CUIWidget*>(made.get());
        ASSERT_NE(widget, nullptr) << c.Class;
        EXPECT_EQ(widget->GetWidgetName(), c.WidgetName) << c.Class;
        // The object name is separate from the widget name. Only its first 11 characters, the
        // length of "CObjectBase", are compared; whatever follows is left open.
        EXPECT_EQ(widget->GetName().GetString().substr(0, 11), "CObjectBase") << c.Class;
    }
}

TEST(UIRegisterClasses, TheWidgetTableGivesEachClassItsBaseAsParentAndItsDefaultWidgetName)
{
    UIRegisterClasses();
    // Class, registered parent, widget name the factory gives (null: no widget).
    const struct
    {
        const char* Class;
        const char* Parent;
        const char* WidgetName;
    } rows[] = {
        {"CUIButton", "CUIWidget", "button"},
        {"CUITextButton", "CUIButton", "text"},
        {"CUITextWidget", "CUIWidget", "text"},
        {"CUITextInputWidget", "CUITextButton", "text"},
        {"CDraggableWidget", "CUIWidget", "draggable"},
        {"CWindowWidget", "CDraggableWidget", "window"},
        {"CListBoxWidget", "CUIWidgetLayout", "layout"},
        {"CThumbstickWidget", "CUIWidget", "unnamed"},
        {"CTouchscreenButtonWidget", "CUIWidget", "unnamed"},
        {"CScreenTransitionButton", "CUITextButton", "ScreenTransitionButton"},
        {"CUIExitAppButton", "CUITextButton", "CUIExitAppButton"},
        {"CUIGuageWidget", "CUIWidget", "text"},
        {"CUISliderWidget", "CUIGuageWidget", "text"},
        {"CUIMultiStateButton", "CUITextButton", "text"},
        {"CUIToggleButton", "CUIMultiStateButton", "text"},
        {"CUIConditionalWidget", "CUIWidget", "CUIConditionalWidget"},
        {"CUITreeViewWidget", "CListBoxWidget", "layout"},
        {"CUIMeshView", "CUIViewportWidget", "unnamed"},
        {"CMiniMapWidget", "CUIWidget", "unnamed"},
        {"CUITextProcessor", "CObjectBase", nullptr},
        {"CUITextProcessor_PasswordText", "CUITextProcessor", nullptr},
        {"CUITextProcessor_AddCursor", "CUITextProcessor", nullptr},
    };
    for (const auto& row : rows)
    {
        // Adds the class name to any failure message in this turn of the loop, so the checks below
        // need not print it.
        SCOPED_TRACE(row.Class);
        const CClass* record = CClass::GetClassManager()->GetClassFromName(row.Class);
        ASSERT_NE(record, nullptr);
        // Checked before the next line reads the parent's name through it.
        ASSERT_NE(record->GetParent(), nullptr);
        EXPECT_EQ(record->GetParent()->GetName(), row.Parent);
        // The text processors are not widgets and the base one cannot be created at all, so for
        // these rows the parent is all there is to check.
        if (!row.WidgetName)
            continue;
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(row.Class));
        auto* widget = dynamic_cast<CUIWidget*>(made.get());
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->GetWidgetName(), row.WidgetName);
    }

    // IsA follows the registered parents up to the object base.
    std::unique_ptr<CObjectBase> slider(CClass::GetClassManager()->CreateClassFromName("CUISliderWidget"));
    ASSERT_NE(slider, nullptr);
    // Follows the rows above: the slider's parent is CUIGuageWidget, whose parent is CUIWidget,
    // and the chain ends at CObjectBase.
    for (const char* base : {"CUIGuageWidget", "CUIWidget", "CObjectBase"})
        EXPECT_TRUE(slider->GetClass().IsA(*CClass::GetClassManager()->GetClassFromName(base))) << base;
    // A button also descends from CUIWidget but is not among the slider's ancestors, so a shared
    // base alone does not satisfy IsA.
    EXPECT_FALSE(slider->GetClass().IsA(*CClass::GetClassManager()->GetClassFromName("CUIButton")));
}

TEST(UIEventType, NamesReadWithoutRegardToCaseAndAnythingElseIsTheScriptCondition)
{
    const struct
    {
        // One letter too many and one too few are both tried, which shows that the whole text has
        // to match and not just its beginning.
        const char* Text;
        EUIEventType Expected;
    } cases[] = {
        {"OnShow", EUIEventType_OnShow},
        {"onshow", EUIEventType_OnShow},
        {"ONSHOW", EUIEventType_OnShow},
        {"OnShowX", EUIEventType_OnScriptCondition},
        {"OnSho", EUIEventType_OnScriptCondition},
        {"", EUIEventType_OnScriptCondition},
        {"onvirtualkeyboardhidden", EUIEventType_OnVirtualKeyboardHidden},
        {"OnScriptCondition", EUIEventType_OnScriptCondition},
    };
    for (const auto& c : cases)
    {
        // An unknown text and the real name "OnScriptCondition" give the same value, so a caller
        // cannot tell a misspelt event from the result.
        EXPECT_EQ(CEnumClass_EUIEventType::GetEnumFromString(CString(c.Text)), c.Expected) << c.Text;
        // Widens the text one character at a time, which is enough because the texts are plain
        // ASCII. The wide overload must then agree with the narrow one.
        const std::wstring wide(c.Text, c.Text + std::strlen(c.Text));
        EXPECT_EQ(CEnumClass_EUIEventType::GetEnumFromString(CWString(wide.c_str())), c.Expected) << c.Text;
    }
    // Listed in the order of the enum values, since the loop below uses the value as the index.
    const char* const names[] = {"OnShow",      "OnClose",          "OnPress",       "OnButtonDown",
                                 "OnButtonUp",  "OnButtonToggleOn", "OnButtonToggleOff", "OnUserLogin",
                                 "OnTimer",     "OnVirtualKeyboardShown", "OnVirtualKeyboardHidden",
                                 "OnScriptCondition"};
    // The array above has 12 entries. If the enum had more, the loop would read past its end, so
    // the test stops here instead.
    ASSERT_EQ(static_cast<unsigned int>(CEnumClass_EUIEventType::NumValues), 12u);
    for (unsigned int i = 0; i < CEnumClass_EUIEventType::NumValues; ++i)
        EXPECT_EQ(CEnumClass_EUIEventType::GetString(static_cast<EUIEventType>(i)), names[i]);
}
