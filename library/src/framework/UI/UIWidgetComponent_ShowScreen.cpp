/*
 * Shows, closes, hides or unhides a screen when its event fires. Close, hide and unhide work on a
 * screen found by tag, while show builds a new one from a template, either named directly or taken
 * from the own screen's back history. The new screen receives the edited history, which a later
 * "back" on it will use. Because closing screens can destroy this component, the show path works
 * from local copies once the template is loaded.
 */
#include "framework/UI/UIWidgetComponent_ShowScreen.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

#include <cstdio>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_ShowScreen, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_ShowScreen();)

namespace
{
const CString ModeNames[] = {"show", "close", "hide", "unhide"};
const CString BackCommand("back");
const CString OwnScreenTag("me");
const CString TemplateFolder("resources/");

// Empty text gives a default-constructed name. Other text is taken whole, with no number split
// off.
CIndexedString TransitionName(const CString& text)
{
    return text.empty() ? CIndexedString() : CIndexedString(text, CIndexedString::NoNumber);
}
} // namespace

IMPLEMENT_UI_ENUM_CLASS(EUIShowScreenMode, ModeNames)

void CUIWidgetComponent_ShowScreen::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    Screen = element.getStringAttribute("screen", Screen);
    Tag = element.getStringAttribute("tag", Tag);
    Order = element.getIntAttribute("order", Order);
    CloseOwnScreen = element.getBoolAttribute("close", CloseOwnScreen);
    TransitionType = element.getStringAttribute("transition_type", TransitionType);
    // Without the attribute the current mode stays, and the enum lookup isn't run on empty text.
    if (element.hasAttribute(CString("mode")))
        Mode = CEnumClass_EUIShowScreenMode::GetEnumFromString(element.getStringAttribute("mode", CString::EmptyString));
}

void CUIWidgetComponent_ShowScreen::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("screen"), Screen);
    element.setAttribute(CString("tag"), Tag);
    element.setAttribute(CString("order"), Order);
    element.setAttribute(CString("close"), CloseOwnScreen);
    element.setAttribute(CString("transition_type"), TransitionType);
    element.setAttribute(CString("mode"), CEnumClass_EUIShowScreenMode::GetString(Mode));
}

// Takes steps off the end of the history and gives the last one taken as target. With A, B, C,
// "back" gives C and leaves A, B; "back2" gives B and leaves A; "back9" stops at A with nothing
// left.
bool CUIWidgetComponent_ShowScreen::PlanBack(const CString& request, std::list<CString>& history, CString& target)
{
    int count = 1;
    if (request.length() > BackCommand.length())
    {
        int read = 0;
        // Text after "back" that doesn't start with a number counts as one step.
        if (std::sscanf(request.c_str() + BackCommand.length(), "%d", &read) == 1)
            count = read;
    }
    // The target is left untouched in this case.
    if (history.empty())
        return false;
    target = CString();
    for (int i = 0; i < count && !history.empty(); ++i)
    {
        target = history.back();
        history.pop_back();
    }
    // "back0" or a negative count takes nothing off and leaves the target empty, so the caller
    // must not go on.
    return count > 0;
}

// Close and hide pass true, so the tag "me" means the screen this widget sits in. Unhide passes
// false and looks "me" up like any other tag.
CUIScreen* CUIWidgetComponent_ShowScreen::FindTarget(bool meIsOwnScreen) const
{
    if (meIsOwnScreen && Tag == OwnScreenTag)
    {
        CUIWidget* owner = GetOwner();
        return owner ? owner->GetScreen() : nullptr;
    }
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    return ui ? ui->GetScreen(Tag) : nullptr;
}

void CUIWidgetComponent_ShowScreen::DoAction()
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
        return;
    switch (Mode)
    {
    case EUIShowScreenMode_Close:
    case EUIShowScreenMode_Hide:
    {
        if (Tag.empty())
            return;
        CUIScreen* target = FindTarget(true);
        if (!target)
            return;
        target->TransitionType = TransitionName(TransitionType);
        if (Mode == EUIShowScreenMode_Close)
            ui->CloseScreen(*target);
        else
            ui->HideScreen(*target);
        return;
    }
    case EUIShowScreenMode_Unhide:
    {
        if (Tag.empty())
            return;
        if (CUIScreen* target = FindTarget(false))
        {
            target->TransitionType = TransitionName(TransitionType);
            ui->ShowScreen(*target, Tag, -1, false);
        }
        return;
    }
    case EUIShowScreenMode_Show:
        if (!Screen.empty())
            ShowFromTemplate();
        return;
    }
}

void CUIWidgetComponent_ShowScreen::ShowFromTemplate()
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    // Weak: the calls below may close or destroy the own screen, and with it this component.
    CUIWidget* owner = GetOwner();
    CWeakPointer<CUIScreen> own(owner ? owner->GetScreen() : nullptr);
    // Without a screen the history and the template name are empty.
    std::list<CString> history = own ? own->BackHistory : std::list<CString>();
    // A copy taken now, as the own screen may be gone later.
    const CString ownTemplate = own ? own->GetTemplateName() : CString();

    CString path;
    // A prefix test: whatever begins with "back" is treated as a step back and not as a template
    // path.
    if (Screen.substr(0, BackCommand.length()) == BackCommand)
    {
        CString target;
        if (!PlanBack(Screen, history, target))
            return;
        // History entries get the folder put in front, so "menu.xml" becomes "resources/menu.xml";
        // a path given in "screen" is used as it stands.
        path = TemplateFolder + target;
    }
    else
    {
        if (history.empty())
            history.push_back(ownTemplate);
        else
            history.back() = ownTemplate;
        path = Screen;
    }

    // Held while the screen is made: the resource manager keeps nothing alive.
    CSmartPointer<CResourceObject_ObjectTemplate> found(dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false)));
    CSmartPointer<CUIScreen> shown(CUIManager::NewScreenFromTemplate(found.Get(), Class_CUIScreen));
    // Nothing has been closed up to here, so a template that yields no screen leaves the current
    // ones as they were.
    if (!shown)
        return;

    // Copies: this component may not outlive the calls below.
    const CIndexedString transition = TransitionName(TransitionType);
    const CString tag = Tag;
    const int order = Order;
    const bool closeOwn = CloseOwnScreen;

    CUIScreen* replaced = nullptr;
    // A screen already listed under the tag is closed before the new one is shown under it.
    if (!tag.empty())
        if (CUIScreen* listed = ui->GetScreen(tag))
        {
            listed->TransitionType = transition;
            ui->CloseScreen(*listed);
            // Kept only to compare addresses below; it must not be dereferenced, since the close
            // may have destroyed the screen.
            replaced = listed;
        }
    shown->TransitionType = transition;
    shown->BackHistory = history;
    ui->ShowScreen(*shown, tag, order, false);
    // If the own screen held the tag, it was closed above and isn't closed twice. The weak pointer
    // covers the case that it was destroyed meanwhile.
    if (closeOwn && own && own.Get() != replaced)
    {
        own->TransitionType = transition;
        ui->CloseScreen(*own);
    }
}
