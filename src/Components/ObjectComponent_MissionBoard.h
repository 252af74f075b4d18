#pragma once
// A board the player walks up to and uses: it opens a screen listing the mission manager's pending missions with the
// selected one's summary and payment, where the player takes a mission on after a yes/no question. The game is paused
// while the screen is open.

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIPanelScreenParts.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Color.h"

class CUITextButton;
class CUITextWidget;

class CObjectComponent_MissionBoard : public CObjectComponent_PlayerInteraction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_MissionBoard(const CIndexedString& name);

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Shows a new board screen, pauses the game for it, then the interaction's own steps.
    void BeginInteraction(CWorldObjectBase* interactor) override;
    // "View Mission Board", for anyone.
    CString GetInteractionDescription(CWorldObjectBase* interactor) const override;
};

class CUIMissionBoardScreen : public CUIScreen, public CListBoxEventListener, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    // Builds the layout, then the mission list and the summary.
    explicit CUIMissionBoardScreen(const CString& name);
    // Gives back a pause request still held.
    ~CUIMissionBoardScreen() override;

    // However the screen closes, its pause request goes with it.
    void OnClose() override;
    void ListBoxItemPressed(CListBoxWidget& list, unsigned int id, CUIWidget* item) override;
    // Exit withdraws the pause and closes; accept asks whether to take the selected mission on.
    void OnButtonPress(CUIButton& button) override;

    void RefreshMissionList();
    void RefreshMissionSummary();
    // The answer to the accept question; the user data names the screen that asked.
    static void ActivateSelectedMissionCallback(bool accepted, void* userData);
    // Registers the screen as a pause requester of the game, once.
    void RequestBoardPause();

    CListBoxWidget* GetMissionList() const { return MissionList.Get(); }
    CUITextWidget* GetSummaryText() const { return SummaryText.Get(); }
    CUITextWidget* GetPaymentText() const { return PaymentText.Get(); }
    CUITextButton* GetAcceptButton() const { return AcceptButton.Get(); }
    CUITextButton* GetExitButton() const { return ExitButton.Get(); }
    // The panel everything stands on.
    CUIWidget* GetPanel() const { return Panel.Get(); }
    static constexpr const char* PanelMaterialPath = "resources/basic/ui/panel.mat";
    static const CColor PanelColor;

private:
    CWeakPointer<CListBoxWidget> MissionList;
    CWeakPointer<CUIWidget> Panel;
    CWeakPointer<CUITextWidget> SummaryText;
    CWeakPointer<CUITextWidget> PaymentText;
    CWeakPointer<CUITextButton> AcceptButton;
    CWeakPointer<CUITextButton> ExitButton;
    CSmartPointer<CResourceObject_Material> ButtonMaterial;
    CUIScreenPauseRequest BoardPause{this};
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_MissionBoard)
DECLARE_OBJECT_CLASS_RECORD(CUIMissionBoardScreen)
