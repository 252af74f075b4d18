/*
 * Sets up and takes down what a panel screen shares with its surroundings. The listener registered
 * on both buttons at creation has to be unregistered through UnhookScreenWidgets before it dies.
 * The pause request pairs its two calls through Held, and its destructor releases a pause still
 * held.
 */
#include "framework/UI/UIPanelScreenParts.h"

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Material.h"

CUIAcceptExitButtons AddAcceptExitButtons(CUIWidget& panel, const C2DVector& position, const C2DVector& size,
                                          CResourceObject_Material* material, CUIButtonListener& listener)
{
    CUIAcceptExitButtons made;
    made.Accept = new CUITextButton(CString("AcceptButton"), CString("Accept"));
    panel.AddChild(made.Accept, -1);
    made.Accept->SetBounds(position, size);
    made.Exit = new CUITextButton(CString("ExitButton"), CString("Exit"));
    panel.AddChild(made.Exit, -1);
    // Starts at the accept button's right edge: with x 100 and width 80, at 180.
    made.Exit->SetBounds(C2DVector(made.Accept->GetBounds().Max.X, made.Accept->GetBounds().Min.Y), size);
    for (CUITextButton* button : {made.Accept, made.Exit})
    {
        button->SetMaterial(material);
        button->RegisterButtonListener(listener);
    }
    return made;
}

void UnhookScreenWidgets(CListBoxWidget* list, CListBoxEventListener& listListener,
                         std::initializer_list<CUITextButton*> buttons, CUIButtonListener& buttonListener)
{
    if (list)
        list->UnregisterListBoxListener(listListener);
    for (CUITextButton* button : buttons)
        if (button)
            button->UnregisterButtonListener(buttonListener);
}

void CUIScreenPauseRequest::Request()
{
    // Without a game Held stays false, so a later call can still take the pause.
    if (Held || !CGameFramework::Game)
        return;
    CGameFramework::Game->RequestPause(Requester);
    Held = true;
}

void CUIScreenPauseRequest::Release()
{
    if (!Held)
        return;
    // Cleared even if the game is gone, as its pause list went with it.
    Held = false;
    if (CGameFramework::Game)
        CGameFramework::Game->ReleasePause(Requester);
}
