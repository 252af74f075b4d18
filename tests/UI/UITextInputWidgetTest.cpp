// The text input widget: typing with a maximum length and permitted characters, line feeds and delete keys, the
// password mask and the cursor in the label's chain, placeholders, and the XML form.

#include "framework/UI/UIManager.h"
#include "framework/UI/UIRegisterClasses.h"
#include "framework/UI/UITextInputWidget.h"
#include "framework/UI/UITextProcessor_AddCursor.h"
#include "framework/UI/UITextProcessor_PasswordText.h"
#include "framework/UI/UITextWidget.h"
#include "framework/core/ClassManager.h"
#include "framework/game/GameFramework.h"
#include "framework/input/ControlMap.h"
#include "framework/input/InputControl_AsciiBuffer.h"
#include "framework/input/InputControl_Key.h"
#include "framework/input/InputEvent.h"
#include "framework/io/XmlElement.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/CStringText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Sends the characters as one event of the keyboard's text control.
bool Type(CUITextInputWidget& widget, const char* characters)
{
    // The control lives on the stack and the event points to it, so it has to outlast the
    // OnUIInput call. All characters arrive together, which is what lets the tests see how a
    // string is accepted or refused as a whole.
    CInputControl_AsciiBuffer control(CString("Keyboard_AsciiInput"));
    control.Text = CString(characters);
    return widget.OnUIInput(CInputEvent(&control, EGameInputControl_Keyboard_AsciiInput));
}

// A key that went down at this update.
bool Press(CUITextInputWidget& widget, EGameInputControl value)
{
    CInputControl_Key key(CString("key"));
    // One update with true takes a fresh key from up to down, which counts as a press. A second
    // one would make it a held key, as the test of the delete keys does on purpose.
    key.UpdateKeyState(true);
    return widget.OnUIInput(CInputEvent(&key, value));
}

std::unique_ptr<CUITextInputWidget> MakeInput(const char* text, int maxLength = CUITextInputWidget::DefaultMaxLength)
{
    std::unique_ptr<CUITextInputWidget> widget(new CUITextInputWidget(CString("input"), CString(text)));
    // The limit is set after the constructor has taken the text, so the starting text is in place
    // before this limit applies.
    widget->MaxLength = maxLength;
    return widget;
}
} // namespace

TEST(UITextInputWidget, FactoryDefaultsAndTypeNames)
{
    UIRegisterClasses();
    // The class manager creates by name, so the classes have to be registered first.
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString("CUITextInputWidget")));
    auto* widget = dynamic_cast<CUITextInputWidget*>(made.get());
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->GetClass().IsA(Class_CUITextButton));
    EXPECT_EQ(widget->GetWidgetName(), "text");
    EXPECT_EQ(widget->MaxLength, 255);
    EXPECT_TRUE(widget->ClearOnFocus);
    EXPECT_EQ(widget->InputType, EUITextInputType_PlainText);
    EXPECT_TRUE(widget->WantsInput());
    EXPECT_TRUE(widget->WantsFocus());
    // The cursor exists from construction, but it joins the label's chain when the widget gains
    // the focus. The mask is not made until a password widget is shown.
    ASSERT_NE(widget->GetCursor(), nullptr);
    EXPECT_TRUE(widget->GetCursor()->NotSaved);
    EXPECT_EQ(widget->GetMask(), nullptr);

    EXPECT_EQ(CEnumClass_EUITextInputType::GetEnumFromString(CString("plaintext")), EUITextInputType_PlainText);
    EXPECT_EQ(CEnumClass_EUITextInputType::GetEnumFromString(CWString("PLAINTEXT")), EUITextInputType_PlainText);
    // Names match in full and without regard to case, from narrow and wide strings alike. The
    // partial name "plain" matches nothing and comes back as Password.
    EXPECT_EQ(CEnumClass_EUITextInputType::GetEnumFromString(CString("plain")), EUITextInputType_Password);
    EXPECT_EQ(CEnumClass_EUITextInputType::GetString(EUITextInputType_Password), "Password");
}

// The new length has to be less than the maximum, not equal to it: 3 + 1 = 4 is below 5 and is
// taken, 4 + 1 = 5 is not. In the same way 7 + 2 = 9 fits a maximum of 10 while 8 + 3 = 11 is
// refused whole. As unsigned, -1 becomes the largest value, so 3 + 5 = 8 passes.
TEST(UITextInputWidget, TypedCharactersAreAddedOnlyWhileTheTextStaysShorterThanTheMaximum)
{
    const struct
    {
        const char* Text;
        int MaxLength;
        const char* Typed;
        const char* Result;
    } cases[] = {
        {"abc", 5, "d", "abcd"},
        {"abcd", 5, "e", "abcd"},
        // All or nothing.
        {"12345678", 10, "xyz", "12345678"},
        {"1234567", 10, "xy", "1234567xy"},
        // Unsigned: 0 refuses everything, a negative maximum accepts any length.
        {"", 0, "a", ""},
        {"abc", -1, "defgh", "abcdefgh"},
    };
    for (const auto& c : cases)
    {
        auto widget = MakeInput(c.Text, c.MaxLength);
        // The event counts as handled even when its characters are refused; the text and the
        // edited flag tell the two cases apart.
        EXPECT_TRUE(Type(*widget, c.Typed));
        EXPECT_EQ(Str(widget->GetText()), c.Result) << c.Text << " + " << c.Typed;
        EXPECT_EQ(widget->IsEdited(), std::string(c.Result) != c.Text) << c.Text << " + " << c.Typed;
    }
}

TEST(UITextInputWidget, PermittedCharactersFilterWhatIsTyped)
{
    auto widget = MakeInput("");
    // Unlike the length limit, this filter works character by character: "a1b2" loses its letters
    // and keeps "12", and "xyz" leaves nothing to add. The default maximum of 255 plays no part
    // here.
    widget->SetPermitted(CString("0123456789"));
    Type(*widget, "a1b2");
    EXPECT_EQ(Str(widget->GetText()), "12");
    Type(*widget, "xyz");
    EXPECT_EQ(Str(widget->GetText()), "12");
}

namespace
{
// Hears the manager open and close the system keyboard.
class CKeyboardRecorder : public CUIEventListener
{
public:
    // The words are appended in the order of the calls, so one string comparison checks both the
    // order and the number of notifications.
    void OnUIVirtualKeyboardShown() override { Heard += "shown "; }
    void OnUIVirtualKeyboardHidden() override { Heard += "hidden "; }
    std::string Heard;
};

// Focus comes and goes through the game's UI manager.
class UITextInputFocus : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([] { NewTestFramework(); });
        // The manager comes from the framework, so it can be fetched only after NewTestFramework
        // has run.
        UI = CGameFramework::StaticGetUIManager();
        UI->RegisterUIEventListener(Keyboard);
    }
    void TearDown() override
    {
        // The listener is taken off while the game still exists, because the manager is reached
        // through the framework that is dropped next.
        UI->UnregisterUIEventListener(Keyboard);
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }

    CTempWorkingFolder Folder;
    CUIManager* UI = nullptr;
    CKeyboardRecorder Keyboard;
};
} // namespace

TEST_F(UITextInputFocus, GainingTheFocusOpensTheKeyboardAndALineFeedDropsItKeepingWhatCameBeforeIt)
{
    auto widget = MakeInput("");
    widget->ClearOnFocus = false;
    UI->SwitchWidgetFocus(widget.get());
    EXPECT_EQ(Keyboard.Heard, "shown ");
    // The one processor is the cursor, added by the focus. A plain text widget has no mask beside
    // it.
    ASSERT_EQ(widget->GetLabel()->GetNumTextProcessors(), 1u);
    // "ab" is added, the line feed then gives up the focus through the manager, and "cd" is
    // dropped with the rest of the event. Losing the focus is what closes the keyboard and takes
    // the cursor out of the chain.
    Type(*widget, "ab\ncd");
    EXPECT_EQ(Str(widget->GetText()), "ab");
    EXPECT_EQ(UI->GetFocusWidget(), nullptr);
    EXPECT_EQ(Keyboard.Heard, "shown hidden ");
    EXPECT_EQ(widget->GetLabel()->GetNumTextProcessors(), 0u) << "the cursor goes with the focus";

    // The controller's back button ends the input too; typing after it goes on to the unfocused widget's text.
    UI->SwitchWidgetFocus(widget.get());
    // The second round adds another "shown hidden " pair to the record. It also leaves the widget
    // without focus before this local is destroyed, so the manager is not left pointing to it.
    Press(*widget, EGameInputControl_Controller_Button_Back);
    EXPECT_EQ(UI->GetFocusWidget(), nullptr);
    EXPECT_EQ(Keyboard.Heard, "shown hidden shown hidden ");
}

TEST(UITextInputWidget, DeleteKeysRemoveTheLastCharacterAndOtherControlsChangeNothing)
{
    auto widget = MakeInput("ab");
    EXPECT_TRUE(Press(*widget, EGameInputControl_Key_Del));
    EXPECT_EQ(Str(widget->GetText()), "a");
    EXPECT_TRUE(widget->IsEdited());
    Press(*widget, EGameInputControl_Key_Back);
    // The first of these two presses removes "a"; the second finds an empty text and leaves it
    // empty.
    Press(*widget, EGameInputControl_Key_Back);
    EXPECT_EQ(Str(widget->GetText()), "");

    // A key that is held without repeating yet does nothing; an unrelated control neither.
    auto other = MakeInput("xy");
    CInputControl_Key held(CString("key"));
    held.UpdateKeyState(true);
    // The second update with the key still down turns the press into a hold, so the delete below
    // does not count as a new press. The event is still reported as handled.
    held.UpdateKeyState(true);
    EXPECT_TRUE(other->OnUIInput(CInputEvent(&held, EGameInputControl_Key_Del)));
    EXPECT_TRUE(Press(*other, EGameInputControl_Key_A));
    EXPECT_EQ(Str(other->GetText()), "xy");
    EXPECT_FALSE(other->IsEdited());
    // The event's control must be what its value says; anything else is ignored.
    CInputControl_Key notText(CString("key"));
    EXPECT_TRUE(other->OnUIInput(CInputEvent(&notText, EGameInputControl_Keyboard_AsciiInput)));
    // An event without a control is ignored as well, although its value names a delete key.
    EXPECT_TRUE(other->OnUIInput(CInputEvent(nullptr, EGameInputControl_Key_Del)));
    EXPECT_EQ(Str(other->GetText()), "xy");
}

TEST(UITextInputWidget, ThePasswordMaskComesBeforeTheCursorAndTwoShowsLeaveOneMask)
{
    auto widget = MakeInput("abc");
    widget->InputType = EUITextInputType_Password;
    widget->ClearOnFocus = false;
    // Showing a password widget puts the mask into the label's chain. A widget can be shown
    // repeatedly, so the second call has to find the mask already there instead of adding another.
    widget->OnShow();
    widget->OnShow();
    CUITextWidget* label = widget->GetLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->GetNumTextProcessors(), 1u);
    EXPECT_EQ(label->GetTextProcessor(0), widget->GetMask());
    EXPECT_TRUE(widget->GetMask()->NotSaved);

    // The focus handlers are called directly here, with no UI manager involved. The cursor goes in
    // after the mask, so the mask has already turned "abc" into "***" when "_" is appended. In the
    // other order the cursor would be masked too, giving "****".
    widget->OnGainedFocus();
    // Adding a processor lays nothing out; the label's next update does.
    label->Update(0.0f);
    EXPECT_EQ(Str(label->GetShownText()), "***_");
    // The blink: hidden after 0.3 s, the label's update notices.
    label->Update(0.35f);
    EXPECT_EQ(Str(label->GetShownText()), "***");
    widget->OnLostFocus();
    EXPECT_EQ(Str(label->GetShownText()), "***");

    // A plain widget gets no mask.
    auto plain = MakeInput("abc");
    plain->OnShow();
    EXPECT_EQ(plain->GetMask(), nullptr);
    EXPECT_EQ(plain->GetLabel()->GetNumTextProcessors(), 0u);
}

TEST(UITextInputWidget, APlaceholderIsClearedAtTheFirstFocusOnly)
{
    UIRegisterClasses();
    std::unique_ptr<CUITextInputWidget> widget(new CUITextInputWidget(CString("input"), CString()));
    const auto element = ParseXml("<object><Text Text='Your name'/></object>");
    widget->ReadFromXML(*element);
    EXPECT_EQ(Str(widget->GetText()), "Your name");
    // ClearOnFocus is on by default, so the text from the XML acts as a placeholder and the first
    // focus empties it. The second focus, after "Ann" was typed, must not clear again or the user
    // would lose the input.
    widget->OnGainedFocus();
    EXPECT_EQ(Str(widget->GetText()), "");
    Type(*widget, "Ann");
    widget->OnLostFocus();
    widget->OnGainedFocus();
    EXPECT_EQ(Str(widget->GetText()), "Ann");
    widget->OnLostFocus();

    // Turned off, the text stays.
    auto kept = MakeInput("value");
    kept->ClearOnFocus = false;
    kept->OnGainedFocus();
    EXPECT_EQ(Str(kept->GetText()), "value");
}

TEST(UITextInputWidget, TheXmlFormKeepsThePermittedTextUnexpandedAndWritesTheMaximumAlways)
{
    UIRegisterClasses();
    std::unique_ptr<CUITextInputWidget> widget(new CUITextInputWidget(CString("input"), CString()));
    const auto element =
        ParseXml("<object><InputSettings type='password' permitted='abc' max_length='8'/></object>");
    widget->ReadFromXML(*element);
    EXPECT_EQ(widget->InputType, EUITextInputType_Password);
    EXPECT_EQ(Str(widget->GetPermitted()), "abc");
    EXPECT_EQ(widget->MaxLength, 8);

    CXmlElement written(CString("object"));
    widget->WriteToXML(written, true);
    const CXmlElement* settings = written.getChildByName(CString("InputSettings"));
    ASSERT_NE(settings, nullptr);
    // The type was read as "password" and is written under the enum's own spelling.
    EXPECT_EQ(Str(settings->getStringAttribute("type", CString::EmptyString)), "Password");
    EXPECT_EQ(Str(settings->getStringAttribute("permitted", CString::EmptyString)), "abc");
    // The fallback of 0 differs from the expected 8, so a missing attribute would fail the check
    // instead of passing unnoticed.
    EXPECT_EQ(settings->getIntAttribute("max_length", 0), 8);

    // Missing keys keep the current values; made in code the maximum is still written.
    const auto partial = ParseXml("<object><InputSettings/></object>");
    // The element is present but has no attributes, so each setting falls back to what the widget
    // already holds, here 8 and "abc" from the first read, and not to the defaults.
    widget->ReadFromXML(*partial);
    EXPECT_EQ(widget->MaxLength, 8);
    EXPECT_EQ(Str(widget->GetPermitted()), "abc");
    auto fresh = MakeInput("");
    CXmlElement freshWritten(CString("object"));
    // Nothing was changed on this widget, yet the default of 255 is written out, so a saved form
    // does not depend on the default staying the same.
    fresh->WriteToXML(freshWritten, true);
    ASSERT_NE(freshWritten.getChildByName(CString("InputSettings")), nullptr);
    EXPECT_EQ(freshWritten.getChildByName(CString("InputSettings"))->getIntAttribute("max_length", 0), 255);
}
