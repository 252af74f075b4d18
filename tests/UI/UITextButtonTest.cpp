// The text button: its label's alignment, padding and box, fitting the height to the text, enabled and disabled
// texts, and the XML form.

#include "TextTestSupport.h"

#include "framework/UI/UIRegisterClasses.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/io/XmlElement.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/CStringText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A button 100 x 30 at (10, 10) on a screen of the given render width (960: half a UI unit per pixel).
struct CButtonOnScreen
{
    // The font is set on the label before the bounds, so the first sizing of the button already
    // has a font to work with. Tests that change the padding or the fit start from this 100 x 30
    // box.
    explicit CButtonOnScreen(const char* text, float renderWidth = 480.0f) : Screen(MakeTextScreen(renderWidth))
    {
        // Nothing in this struct deletes the button. It is handed to the screen as a child, and
        // Button is a plain pointer for the tests to reach it by, valid while Screen lives.
        Button = new CUITextButton(CString("button"), CString(text));
        Screen->AddChild(Button, -1);
        Button->GetLabel()->SetFont(Font.Get(), 16, EUIUnits_rpx);
        Button->SetBounds(10.0f, 10.0f, 100.0f, 30.0f);
    }

    // Members are destroyed in reverse order, so the screen with its button and label goes before
    // this reference to their font is released.
    CSmartPointer<CResourceObject_ScalableFont> Font = MakeSquareFont();
    std::unique_ptr<CUIScreen> Screen;
    CUITextButton* Button = nullptr;
};
} // namespace

TEST(UITextButton, ALabelFromXmlIsCentredBothWaysAndOneMadeInCodeHorizontallyOnly)
{
    CUITextButton made(CString("button"), CString("Go"));
    ASSERT_NE(made.GetLabel(), nullptr);
    EXPECT_EQ(made.GetLabel()->HorizontalAlignment, EUITextAlignMode_Centered);
    EXPECT_EQ(made.GetLabel()->VerticalAlignment, EUITextAlignMode_Top);
    EXPECT_EQ(Str(made.GetText()), "Go");
    EXPECT_TRUE(made.GetLabel()->NotSaved);
    EXPECT_TRUE(made.WantsInput());

    // The Text element names no alignment, so what follows are the defaults of the XML read. They
    // differ from the constructor's in the vertical direction: Top becomes Centered.
    const auto element = ParseXml("<object><Text Text='Start'/></object>");
    CUITextButton read(CString("button"), CString());
    read.ReadFromXML(*element);
    EXPECT_EQ(read.GetLabel()->HorizontalAlignment, EUITextAlignMode_Centered);
    EXPECT_EQ(read.GetLabel()->VerticalAlignment, EUITextAlignMode_Centered);
    EXPECT_EQ(Str(read.GetText()), "Start");
    // Reading stores the text twice, as the one shown now and as the one that enabling brings
    // back.
    EXPECT_EQ(Str(read.GetEnabledText()), "Start");
}

TEST(UITextButton, ThePaddingInsetsTheLabelOnEverySide)
{
    CButtonOnScreen on("Go");
    on.Button->SetTextPadding(C2DVector(4.0f, 2.0f));
    // The same bounds are set again after the padding, so the box read below comes from a layout
    // that knows the padding. The box is relative to the button, not the screen: x runs from 4 to
    // 100 - 4 = 96 and y from 2 to 30 - 2 = 28, with no trace of the button's position (10, 10).
    on.Button->SetBounds(10.0f, 10.0f, 100.0f, 30.0f);
    const C2DBox& box = on.Button->GetLabel()->GetBounds();
    EXPECT_FLOAT_EQ(box.Min.X, 4.0f);
    EXPECT_FLOAT_EQ(box.Min.Y, 2.0f);
    EXPECT_FLOAT_EQ(box.Max.X, 96.0f);
    EXPECT_FLOAT_EQ(box.Max.Y, 28.0f);
}

TEST(UITextButton, FittingMakesTheHeightThatOfTheLinesPlusThePaddingInPx)
{
    // Half a UI unit per render pixel.
    CButtonOnScreen on("A\nA\nA", 960.0f);
    on.Button->SetTextPadding(C2DVector(4.0f, 3.0f));
    on.Button->SetFitToContent(true);
    const CResourceObject_Font* font = on.Button->GetLabel()->GetRenderFont();
    ASSERT_NE(font, nullptr);
    // The padding is in UI units and counts as it is, above and below: 2 * 3 = 6. Line heights are
    // in render pixels, 2 more than the font's maximum, and are halved at this render width. With
    // a maximum height of 16, three lines would give 6 + 3 * 18 * 0.5 = 33.
    const float expected = 2.0f * 3.0f + 3.0f * (font->GetMaxHeight() + 2.0f) * 0.5f;
    EXPECT_FLOAT_EQ(on.Button->GetRequestedExtent().Y, expected);
    EXPECT_FLOAT_EQ(on.Button->GetExtent().Y, expected);
    EXPECT_FLOAT_EQ(on.Button->GetExtent().X, 100.0f) << "the fit never changes the width";
    EXPECT_EQ(on.Button->GetExtentUnitsY(), EUIUnits_px);
    // The label follows the fitted height.
    EXPECT_FLOAT_EQ(on.Button->GetLabel()->GetBounds().Max.Y, expected - 3.0f);

    // Turning the fit off keeps the height until something else sets it.
    on.Button->SetFitToContent(false);
    EXPECT_FLOAT_EQ(on.Button->GetExtent().Y, expected);

    // An empty text leaves the height alone.
    CButtonOnScreen empty("", 960.0f);
    empty.Button->SetFitToContent(true);
    EXPECT_FLOAT_EQ(empty.Button->GetExtent().Y, 30.0f);
}

TEST(UITextButton, DisablingShowsTheDisabledTextAndEnablingTheXmlText)
{
    CUITextButton button(CString("button"), CString());
    const auto element = ParseXml("<object><Text Text='Play'/><TextColor r='1' g='0' b='0' a='1'/></object>");
    button.ReadFromXML(*element);
    // SetText changes what is shown but not the stored enabled text, which is why enabling below
    // gives "Play" and not "Changed".
    button.SetText(CString("Changed"));
    button.SetEnabled(false);
    button.OnSetEnabled(false);
    // No DisabledText was read, so the disabled text is empty and the label goes blank. The colour
    // is the default for a disabled button, white at half opacity.
    EXPECT_EQ(Str(button.GetText()), "");
    EXPECT_EQ(button.GetLabel()->GetColor(), CColor(1, 1, 1, 0.5f));
    button.SetEnabled(true);
    button.OnSetEnabled(true);
    EXPECT_EQ(Str(button.GetText()), "Play");
    EXPECT_EQ(button.GetLabel()->GetColor(), CColor(1, 0, 0, 1));

    const auto disabled = ParseXml("<object><DisabledText Text='Locked'/></object>");
    button.ReadFromXML(*disabled);
    // The last SetEnabled call passed true, so the text is chosen by the argument given here.
    button.OnSetEnabled(false);
    EXPECT_EQ(Str(button.GetText()), "Locked");
}

TEST(UITextButton, AFontWithoutSizeLeavesTheLabelWithoutRenderFont)
{
    CSmartPointer<CResourceObject_ScalableFont> font =
        MakeSquareFont("resources/fonts/buttonsquare.ttf", "fonts/buttonsquare.ttf");
    // The resource manager is shared by the whole program. The font is registered so that the XML
    // can find it by path, and taken out again at the end; the checks between are EXPECTs, so a
    // failing one does not skip that step.
    CResourceObject::ResourceManager.RegisterResource(*font);
    CButtonOnScreen on("Go");
    const auto element = ParseXml("<object><Font resource='resources/fonts/buttonsquare.ttf'/></object>");
    // The label had a font of 16 rpx from the constructor above. A Font element without a size
    // replaces all of it: the size becomes 0, the units px, and with no size there is no render
    // font.
    on.Button->ReadFromXML(*element);
    CUITextWidget* label = on.Button->GetLabel();
    EXPECT_EQ(label->GetFont(), font.Get());
    EXPECT_EQ(label->GetFontSize(), 0u);
    EXPECT_EQ(label->GetFontUnits(), EUIUnits_px);
    EXPECT_EQ(label->GetRenderFont(), nullptr);
    CResourceObject::ResourceManager.UnregisterResource(*font);
}

TEST(UITextButton, TheXmlFormKeepsTextsColoursPaddingFitAndTheLabelsFont)
{
    UIRegisterClasses();
    const auto element = ParseXml(
        "<object fit_to_text='true'><Text Text='Go' align='left' align_v='top' auto_update='false'/>"
        "<DisabledText Text='No'/><TextColor r='0' g='1' b='0' a='1'/><DisabledTextColor r='0' g='0' b='1' a='0.25'/>"
        "<TextPadding x='3' y='1'/><Font style='system'/></object>");
    CUITextButton button(CString("button"), CString());
    button.ReadFromXML(*element);
    CXmlElement written(CString("object"));
    button.WriteToXML(written, true);
    CUITextButton copy(CString("copy"), CString());
    copy.ReadFromXML(written);
    // The first button shows that reading works, the copy that writing lost nothing. The values
    // differ from the defaults seen in the tests above, such as left and top alignment, so a
    // dropped attribute would show.
    for (const CUITextButton* b : {&button, &copy})
    {
        EXPECT_TRUE(b->GetFitToContent());
        EXPECT_EQ(Str(b->GetEnabledText()), "Go");
        EXPECT_EQ(Str(b->GetDisabledText()), "No");
        EXPECT_EQ(b->GetTextColor(), CColor(0, 1, 0, 1));
        EXPECT_EQ(b->GetDisabledTextColor(), CColor(0, 0, 1, 0.25f));
        EXPECT_EQ(b->GetTextPadding(), C2DVector(3, 1));
        EXPECT_EQ(b->GetLabel()->HorizontalAlignment, EUITextAlignMode_Left);
        EXPECT_EQ(b->GetLabel()->VerticalAlignment, EUITextAlignMode_Top);
        EXPECT_FALSE(b->GetLabel()->AutoUpdate);
        EXPECT_EQ(Str(b->GetLabel()->GetFontStyle()), "system");
    }
    // The label is not written as a child of the button.
    int objects = 0;
    // hasTagName adds 1 for a direct child called "object". The label's text and font travel in
    // the button's own elements, so a label saved as a child as well would be stored twice.
    for (CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        objects += child->hasTagName("object");
    EXPECT_EQ(objects, 0);
}
