/*
 * Opens a screen that lists the pending missions, shows the selected one's summary and reward, and
 * activates it after a yes/no question. List rows keep the order of the mission manager's pending
 * missions, so the selected row is used directly as an index into them, checked against the
 * current size each time. The game pause is requested once the screen is made and released when it
 * exits, closes or is destroyed. The answer arrives in a static callback that finds the screen
 * through a numbered handle.
 */
#include "Components/ObjectComponent_MissionBoard.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIPanelScreenParts.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_MissionManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Material.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_MissionBoard, &Class_CObjectComponent_PlayerInteraction)
IMPLEMENT_OBJECT_CLASS_RECORD(CUIMissionBoardScreen, &Class_CUIScreen,
                              return new CUIMissionBoardScreen(CString::EmptyString);)

namespace
{
CGameComponent_MissionManager* Missions()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_MissionManager>(
        Class_CGameComponent_MissionManager);
}

// The question box outlives nothing it is told about: its user data is a handle, and a screen gone before the answer
// is simply not found.
std::map<std::uintptr_t, CWeakPointer<CUIMissionBoardScreen>>& AwaitingAnswer()
{
    static std::map<std::uintptr_t, CWeakPointer<CUIMissionBoardScreen>> awaiting;
    return awaiting;
}
// Counts upward, so a late answer to an old question does not find the entry of a newer one.
std::uintptr_t NextAnswerHandle = 1;
} // namespace

// [SECTION] The board

CObjectComponent_MissionBoard::CObjectComponent_MissionBoard(const CIndexedString& name)
    : CObjectComponent_PlayerInteraction(name)
{
}

void CObjectComponent_MissionBoard::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_PlayerInteraction::ReadFromXML(element);
}

void CObjectComponent_MissionBoard::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_PlayerInteraction::WriteToXML(element, full);
}

CString CObjectComponent_MissionBoard::GetInteractionDescription(CWorldObjectBase* interactor) const
{
    (void)interactor;
    return CString("View Mission Board");
}

void CObjectComponent_MissionBoard::BeginInteraction(CWorldObjectBase* interactor)
{
    // The smart pointer holds the screen until this function ends, so the pause request still has
    // an object to work on when there is no UI manager to show it.
    CSmartPointer<CUIMissionBoardScreen> screen(new CUIMissionBoardScreen(CString("TestScreen")));
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->ShowScreen(*screen, CString::EmptyString, -1, false);
    screen->RequestBoardPause();
    CObjectComponent_PlayerInteraction::BeginInteraction(interactor);
}

// [SECTION] The screen

const CColor CUIMissionBoardScreen::PanelColor(0.1f, 0.12f, 0.16f, 0.9f);

// The order of steps matters: the screen's extent is set before the panel is bounded inside it,
// the panel's size then places the widgets, and the refreshes come last because they read the
// widgets stored in the members.
CUIMissionBoardScreen::CUIMissionBoardScreen(const CString& name) : CUIScreen(name)
{
    ButtonMaterial = CUIWidget::CreateSimpleMaterial(CFile(CString("~/UI/graphics/button.png")));
    // A screen made in code starts as large as the window in pixels, but it is drawn in its target units: laid out in
    // pixels, its lower half would fall off the window.
    CUIWidget::SetExtent(GetTargetResolution());
    const C2DVector scale = GetUIUnitsPerRenderPixel();
    // Before the first resize the screen knows no pixel size: one unit per pixel then.
    const float px = scale.X > 0.0f ? scale.X : 1.0f;
    const float py = scale.Y > 0.0f ? scale.Y : 1.0f;

    CUIWidget* panel = new CUIWidget(CString("unnamed"));
    AddChild(panel, -1);
    panel->SetBoundsRelative(0.1f, 0.1f, 0.1f, 0.1f);
    // A dark, nearly opaque panel under the light texts reads over any scene; the button face (a texture of the
    // game's own, often missing) is only the fallback.
    auto* panelMaterial = dynamic_cast<CResourceObject_Material*>(
        CResourceObject::ResourceManager.GetResource(CFile(CString(PanelMaterialPath)), Class_CResourceObject_Material,
                                                     false));
    panel->SetMaterial(panelMaterial ? panelMaterial : ButtonMaterial.Get());
    panel->SetColor(PanelColor);
    Panel = panel;
    const float W = panel->GetExtent().X;
    const float H = panel->GetExtent().Y;

    auto* summary = new CUITextWidget(CIndexedString("MissionSummary", CIndexedString::NoNumber));
    panel->AddChild(summary, -1);
    summary->SetBoundsInset(W / 2.0f, 40.0f * px, 32.0f * py, 116.0f * py);
    SummaryText = summary;

    auto* payment = new CUITextWidget(CIndexedString("MissionPayment", CIndexedString::NoNumber));
    panel->AddChild(payment, -1);
    // Right column, measured from the panel's bottom in pixels: the summary ends at 116, the
    // payment line fills the 48 from there to 68, and the buttons start at 68 and are 48 high,
    // leaving 20 below, as under the list.
    payment->SetBoundsInset(W / 2.0f, 40.0f * px, H - 116.0f * py, 68.0f * py);
    PaymentText = payment;

    auto* list = new CListBoxWidget(CString("MainInventoryList"));
    // A list box takes a fixed name of its own; the board's list is found by this one.
    list->SetWidgetName(CString("MainInventoryList"));
    list->RegisterListBoxListener(*this);
    panel->AddChild(list, -1);
    list->SetBoundsInset(32.0f * px, W / 2.0f, 32.0f * py, 20.0f * py);
    MissionList = list;

    const CUIAcceptExitButtons buttons = AddAcceptExitButtons(*panel, C2DVector(W / 2.0f, H - 68.0f * py),
                                                              C2DVector(100.0f * px, 48.0f * py), ButtonMaterial.Get(),
                                                              *this);
    AcceptButton = buttons.Accept;
    ExitButton = buttons.Exit;

    // The list goes first, since it sets the selection that the summary reads.
    RefreshMissionList();
    RefreshMissionSummary();
}

CUIMissionBoardScreen::~CUIMissionBoardScreen()
{
    BoardPause.Release();
    // The list and both buttons were given this screen as their listener; unhooking keeps them
    // from calling it once it is gone.
    UnhookScreenWidgets(MissionList.Get(), *this, {AcceptButton.Get(), ExitButton.Get()}, *this);
}

void CUIMissionBoardScreen::RequestBoardPause()
{
    BoardPause.Request();
}

void CUIMissionBoardScreen::OnClose()
{
    CUIScreen::OnClose();
    BoardPause.Release();
}

void CUIMissionBoardScreen::RefreshMissionList()
{
    CGameComponent_MissionManager* missions = Missions();
    CListBoxWidget* list = MissionList.Get();
    if (!missions || !list)
        return;
    // Read before the items are cleared, so that the selection can be put back after the rebuild.
    const int selected = list->GetSelectedIndex();
    list->ClearItems();
    const std::vector<CGameMission*>& pending = missions->GetPendingMissions();
    const C2DVector scale = GetUIUnitsPerRenderPixel();
    const float py = scale.Y > 0.0f ? scale.Y : 1.0f;
    for (unsigned int i = 0; i < pending.size(); ++i)
    {
        CString text = pending[i]->GetShortSummary();
        if (text.empty())
            text = pending[i]->GetName();
        auto* button = new CUITextButton(CString("MissionItem"), text);
        button->SetExtent(C2DVector(list->GetExtent().X, 64.0f * py));
        button->SetMaterial(ButtonMaterial.Get());
        // Ids run one ahead of the rows: pending[0] gets id 1. Selection works by row index, not
        // by id.
        list->AddItem(i + 1, *button);
    }
    // Keeps the selected row, or moves to the last one if the list got shorter: row 2 with two
    // missions left gives min(2, 1) = 1. The size is cast to int before the subtraction, so an
    // empty list gives -1, which the max below raises to 0.
    const int keep = std::min(selected, static_cast<int>(pending.size()) - 1);
    list->SetSelectedIndex(static_cast<unsigned int>(std::max(keep, 0)));
}

void CUIMissionBoardScreen::RefreshMissionSummary()
{
    CGameComponent_MissionManager* missions = Missions();
    CListBoxWidget* list = MissionList.Get();
    if (!missions || !list)
        return;
    const int selected = list->GetSelectedIndex();
    const std::vector<CGameMission*>& pending = missions->GetPendingMissions();
    // With no valid selection both texts stay as they are.
    if (selected < 0 || static_cast<size_t>(selected) >= pending.size())
        return;
    const CGameMission& mission = *pending[selected];
    if (CUITextWidget* summary = SummaryText.Get())
        summary->SetText(mission.GetSummary());
    // Large enough for any reward: 8 characters of label, at most 11 for a 32-bit int and the
    // terminator make 20.
    char payment[32];
    std::snprintf(payment, sizeof(payment), "Payment:%d", mission.GetRewardCurrency());
    if (CUITextWidget* paymentText = PaymentText.Get())
        paymentText->SetText(CString(payment));
}

void CUIMissionBoardScreen::ListBoxItemPressed(CListBoxWidget& list, unsigned int id, CUIWidget* item)
{
    (void)list, (void)id, (void)item;
    // The pressed row is read back from the list's selection and not from the arguments, so the
    // list must have moved its selection before it notifies.
    RefreshMissionSummary();
}

void CUIMissionBoardScreen::OnButtonPress(CUIButton& button)
{
    if (&button == ExitButton.Get())
    {
        // OnClose and the destructor release the pause too, so Release has to tolerate repeated
        // calls. Nothing touches this object after CloseScreen, which may end its life.
        BoardPause.Release();
        if (CUIManager* ui = CGameFramework::StaticGetUIManager())
            ui->CloseScreen(*this);
        return;
    }
    if (&button != AcceptButton.Get())
        return;
    auto* information = CGameFramework::StaticGetGameComponent<CGameComponent_PlayerInformationSystem>(
        Class_CGameComponent_PlayerInformationSystem);
    if (!information)
        return;
    // The entry is stored before the box is shown, so even an answer given during that call finds
    // it. The selected mission is not recorded: the one selected when the answer comes is
    // activated.
    const std::uintptr_t handle = NextAnswerHandle++;
    AwaitingAnswer()[handle] = this;
    information->ShowPlayerOkCancelBox(CString("Do you want to accept this mission?"),
                                       &CUIMissionBoardScreen::ActivateSelectedMissionCallback,
                                       reinterpret_cast<void*>(handle), CString("Yes"), CString("No"));
}

void CUIMissionBoardScreen::ActivateSelectedMissionCallback(bool accepted, void* userData)
{
    auto& awaiting = AwaitingAnswer();
    auto found = awaiting.find(reinterpret_cast<std::uintptr_t>(userData));
    if (found == awaiting.end())
        return;
    // Copied out first, because erasing destroys the map's own pointer. The entry goes whatever
    // the answer was, so each handle works once.
    CWeakPointer<CUIMissionBoardScreen> screen = found->second;
    awaiting.erase(found);
    if (!accepted || !screen)
        return;
    CGameComponent_MissionManager* missions = Missions();
    CListBoxWidget* list = screen->MissionList.Get();
    const int selected = list ? list->GetSelectedIndex() : -1;
    // The pending missions may have changed while the question was open, so the row is checked
    // against the list as it is now.
    if (missions && selected >= 0 && static_cast<size_t>(selected) < missions->GetPendingMissions().size())
    {
        // Activating runs the mission's script, which may close this screen: it is looked at again after.
        missions->ActivateMission(missions->GetPendingMissions()[selected]);
        if (!screen)
            return;
    }
    // Also reached when the row was no longer valid, which brings the list back in step with the
    // pending missions.
    screen->RefreshMissionList();
}
