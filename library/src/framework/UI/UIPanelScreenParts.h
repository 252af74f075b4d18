#pragma once
// Pieces shared by the screens built in code round a panel with a list and an accept and an exit button (the store's,
// the mission board's): the button pair, the unhooking of the screen from its widgets, and the one pause request such
// a screen holds.

#include "framework/math/Vector.h"

#include <initializer_list>

class CListBoxEventListener;
class CListBoxWidget;
class CResourceObject_Material;
class CUIButtonListener;
class CUITextButton;
class CUIWidget;

struct CUIAcceptExitButtons
{
    CUITextButton* Accept = nullptr;
    CUITextButton* Exit = nullptr;
};

// "AcceptButton" ("Accept") at the position in the panel and "ExitButton" ("Exit") right beside it, both of the size,
// with the material and told to the listener.
CUIAcceptExitButtons AddAcceptExitButtons(CUIWidget& panel, const C2DVector& position, const C2DVector& size,
                                          CResourceObject_Material* material, CUIButtonListener& listener);

// Widgets taken out of the tree may outlive their screen: the list and the buttons still there stop calling it.
void UnhookScreenWidgets(CListBoxWidget* list, CListBoxEventListener& listListener,
                         std::initializer_list<CUITextButton*> buttons, CUIButtonListener& buttonListener);

// One request in the game's pause list under the requester, taken at most once and given back at most once (the list
// takes a requester more than once).
class CUIScreenPauseRequest
{
public:
    explicit CUIScreenPauseRequest(void* requester) : Requester(requester) {}
    ~CUIScreenPauseRequest() { Release(); }
    CUIScreenPauseRequest(const CUIScreenPauseRequest&) = delete;
    CUIScreenPauseRequest& operator=(const CUIScreenPauseRequest&) = delete;

    // Nothing without a game.
    void Request();
    void Release();
    bool IsHeld() const { return Held; }

private:
    void* Requester;
    bool Held = false;
};
