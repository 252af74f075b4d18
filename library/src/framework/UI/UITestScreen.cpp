/*
 * Builds its whole widget tree in the constructor and listens to both of its buttons. The three
 * button callbacks pass through SetOkLabel, which lets only the first button change its own label.
 * The widgets are held weakly, so the destructor and SetOkLabel check them before use.
 */
#include "framework/UI/UITestScreen.h"

#include "framework/UI/UITextButton.h"
#include "framework/UI/WindowWidget.h"
#include "framework/io/File.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUITestScreen, &Class_CUIScreen, return new CUITestScreen(CString());)

namespace
{
// One image serves the panel and both buttons.
const char* const ButtonImage = "~/UI/graphics/button.png";
}

CUITestScreen::CUITestScreen(const CString& name) : CUIScreen(name)
{
    auto* panel = new CUIWidget(CString("unnamed"));
    panel->SetBounds(0.1f, 0.05f, 0.7f, 0.7f);
    AddChild(panel, -1);
    Panel = panel;

    auto* ok = new CUITextButton(CString("InventoryDone"), CString("Ok"));
    panel->AddChild(ok, -1);
    ok->RegisterButtonListener(*this);
    ok->SetMaterial(CUIWidget::CreateSimpleMaterial(CFile(ButtonImage)));
    ok->SetBounds(0.1f, 0.1f, 0.2f, 0.2f);
    // SetText also runs the button's OnResize, which places the label inside the bounds set just
    // above.
    ok->SetText("Ok");
    OkButton = ok;

    panel->SetMaterial(CUIWidget::CreateSimpleMaterial(CFile(ButtonImage)));

    // This button goes to the tool window as its content and is not added to the panel directly.
    // The weak pointer is kept so that the destructor can still reach it.
    auto* press = new CUITextButton(CString("WindowButton"), CString("Press me"));
    press->RegisterButtonListener(*this);
    press->SetMaterial(CUIWidget::CreateSimpleMaterial(CFile(ButtonImage)));
    press->SetBounds(0.0f, 0.0f, 0.3f, 0.3f);
    PressButton = press;
    panel->AddChild(new CWindowWidget(CString("Window"), CString("Toolwindow"), press), -1);
}

// A button taken out of the screen may outlive it: it must not call a screen that is gone.
CUITestScreen::~CUITestScreen()
{
    for (CUITextButton* button : {OkButton.Get(), PressButton.Get()})
        if (button)
            button->UnregisterButtonListener(*this);
}

void CUITestScreen::SetOkLabel(CUIButton& button, const char* text)
{
    // Both buttons report to this screen, so the sender is compared by address. Events from the
    // second button change nothing, nor does any event once the first button is gone.
    CUITextButton* ok = OkButton.Get();
    if (ok && &button == ok)
        ok->SetText(text);
}

void CUITestScreen::OnButtonDown(CUIButton& button)
{
    SetOkLabel(button, "Down");
}

void CUITestScreen::OnButtonUp(CUIButton& button)
{
    SetOkLabel(button, "Up");
}

void CUITestScreen::OnButtonPress(CUIButton& button)
{
    SetOkLabel(button, "Pressed");
}
