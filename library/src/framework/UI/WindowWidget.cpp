#include "framework/UI/WindowWidget.h"

#include "framework/UI/UITextWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CWindowWidget, &Class_CUIWidget,
                              return new CWindowWidget(CString("window"), CString(), nullptr);)

namespace
{
const char* const TitleName = "WindowTitle";
}

CWindowWidget::CWindowWidget(const CString& name, const CString& title, CUIWidget* content) : CUIWidget(name)
{
    auto* text = new CUITextWidget(CIndexedString(TitleName, CIndexedString::NoNumber));
    text->SetText(title);
    // Made by the window, never written as a child of it.
    text->NotSaved = true;
    AddChild(text, -1);
    Title = text;
    if (content)
    {
        AddChild(content, -1);
        Content = content;
    }
}

CWindowWidget::CWindowWidget(const CWindowWidget& other) : CUIWidget(other)
{
    Title = dynamic_cast<CUITextWidget*>(GetChildByName(TitleName, false, false));
    // The copied content sits where the original's did.
    for (unsigned int i = 0; i < other.GetNumChildren() && i < GetNumChildren(); ++i)
        if (other.GetChild(i) && other.GetChild(i) == other.Content.Get())
            Content = GetChild(i);
}
