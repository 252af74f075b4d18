// The text processors: the password mask and the blinking cursor, made by name as the widget's XML makes them.

#include "framework/UI/UIRegisterClasses.h"
#include "framework/UI/UITextProcessor_AddCursor.h"
#include "framework/UI/UITextProcessor_PasswordText.h"
#include "framework/core/ClassManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
// An object of another class than T gives null: the cast fails, made still owns the object and
// destroys it on return.
template <typename T>
std::unique_ptr<T> MakeByName(const char* name)
{
    UIRegisterClasses();
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString(name)));
    T* typed = dynamic_cast<T*>(made.get());
    // Ownership moves over just after the cast has succeeded, so a single unique_ptr ever deletes
    // the object.
    if (typed)
        made.release();
    return std::unique_ptr<T>(typed);
}
} // namespace

TEST(UITextProcessor, ThePasswordMaskKeepsTheLengthAndNamesFromTheObjectCounter)
{
    auto mask = MakeByName<CUITextProcessor_PasswordText>("CUITextProcessor_PasswordText");
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->GetClass().IsA(Class_CUITextProcessor));
    // "CObjectBase" is 11 characters long; what follows it in the generated name is left
    // unchecked, since it depends on how many objects were made before.
    EXPECT_EQ(mask->GetName().GetString().substr(0, 11), "CObjectBase");
    EXPECT_FALSE(mask->NotSaved);
    EXPECT_EQ(mask->ProcessText(CString("abc")), "***");
    EXPECT_EQ(mask->ProcessText(CString("")), "");
    // Updating changes nothing.
    mask->Update(1.0f);
    EXPECT_EQ(mask->ProcessText(CString("a b")), "***");
}

TEST(UITextProcessor, TheCursorBlinksEveryThreeTenthsAndALongFrameFlipsItAsOftenAsItCovers)
{
    auto cursor = MakeByName<CUITextProcessor_AddCursor>("CUITextProcessor_AddCursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->IsVisible());
    EXPECT_EQ(cursor->ProcessText(CString("abc")), "abc_");

    cursor->Update(0.3f);
    EXPECT_TRUE(cursor->IsVisible()) << "0.3 s is not more than 0.3 s";
    // The time adds up over calls: 0.3 + 0.05 = 0.35 s is past the limit, so the cursor turns off
    // once.
    cursor->Update(0.05f);
    EXPECT_FALSE(cursor->IsVisible());
    EXPECT_EQ(cursor->ProcessText(CString("abc")), "abc");

    // 0.7 s flips twice and keeps 0.1 s.
    CUITextProcessor_AddCursor fresh(CIndexedString(CString("cursor"), CIndexedString::NoNumber));
    fresh.Update(0.7f);
    EXPECT_TRUE(fresh.IsVisible());
    EXPECT_NEAR(fresh.GetBlinkTime(), 0.1f, 1e-5f);
    // The 0.1 s left over counts here: 0.1 + 0.25 = 0.35 s gives one flip, while 0.25 s alone
    // would give none.
    fresh.Update(0.25f);
    EXPECT_FALSE(fresh.IsVisible());

    // A huge or broken step ends at once.
    fresh.Update(1e30f);
    fresh.Update(std::numeric_limits<float>::infinity());
    // After such steps just the range of the blink time is checked, not whether the cursor shows.
    EXPECT_GE(fresh.GetBlinkTime(), 0.0f);
    EXPECT_LE(fresh.GetBlinkTime(), 0.6f);
}
