/*
 * Builds a draggable window from a title text and one content widget, and sizes it around the
 * content. The constructor adds the title first and then hands the content to SetContentWidget,
 * which ends in FitToContent; a scene change runs the same fitting again. Title and Content are
 * weak pointers to children, so a copy looks both up among its own children. Border and title
 * height are divided by the screen's extent before they are used in positions and sizes.
 */
#include "framework/UI/WindowWidget.h"

#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/io/File.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CWindowWidget, &Class_CDraggableWidget,
                                       return new CWindowWidget(CString("window"), CString("title"), nullptr);)

namespace
{
const char* const TitleName = "WindowTitle";
}

CWindowWidget::CWindowWidget(const CString& name, const CString& title, CUIWidget* content) : CDraggableWidget(name)
{
    // The window's own material: nobody else draws with it.
    if (CResourceObject_Material* material = CreateSimpleMaterial(CFile("resources/basic/textures/white.tga")))
        SetMaterial(material);
    auto* text = new CUITextWidget(CIndexedString(TitleName, CIndexedString::NoNumber));
    text->SetText(title);
    text->SetColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    // Made by the window, never written as a child of it.
    text->NotSaved = true;
    AddChild(text, -1);
    Title = text;
    // Title must be set before this call, because the fitting at its end places the title through
    // that pointer.
    SetContentWidget(content);
}

CWindowWidget::CWindowWidget(const CWindowWidget& other)
    : CDraggableWidget(other), Border(other.Border), TitleHeight(other.TitleHeight)
{
    Title = dynamic_cast<CUITextWidget*>(GetChildByName(TitleName, false, false));
    // The copied content sits where the original's did.
    for (unsigned int i = 0; i < other.GetNumChildren() && i < GetNumChildren(); ++i)
        if (other.GetChild(i) && other.GetChild(i) == other.Content.Get())
            Content = GetChild(i);
}

void CWindowWidget::SetContentWidget(CUIWidget* content)
{
    Content = content;
    if (content)
        AddChild(content, -1);
    FitToContent();
}

void CWindowWidget::FitToContent()
{
    C2DVector screenSize(640.0f, 480.0f);
    if (const CUIScreen* screen = GetScreen())
        screenSize = screen->GetExtent();
    // A screen without size would divide by zero; its widgets are not drawn anyway.
    if (!(screenSize.X > 0.0f) || !(screenSize.Y > 0.0f))
        screenSize = C2DVector(640.0f, 480.0f);
    const float bx = Border / screenSize.X;
    const float by = Border / screenSize.Y;
    const float ty = TitleHeight / screenSize.Y;
    if (CUITextWidget* title = Title.Get())
        title->SetBoundsInset(bx, bx, 2.0f * by, GetExtent().Y - 4.0f * by - ty);
    CUIWidget* content = Content.Get();
    // Without content the title has been placed but the window keeps the extent it had.
    if (!content)
        return;
    content->SetPosition(C2DVector(bx, ty));
    const C2DVector extent = content->GetExtent();
    // With content of 0.5 by 0.5 on a 640 x 480 screen the window becomes 0.5 + 2/640 = 0.503125
    // wide and 0.5 + 19/480, about 0.5396, high.
    SetExtent(C2DVector(2.0f * bx + extent.X, by + extent.Y + ty));
}
