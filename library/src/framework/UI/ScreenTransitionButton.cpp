/*
 * Replaces the screen the button sits on with another made from a template, or just closes it when
 * no destination is set. A press plans the move on a copy of the leaving screen's back history,
 * builds the new screen, hands it that history and shows it before the old one closes. The history
 * thus travels from screen to screen as a list of template names, newest last, and going back
 * takes its last entry. Destination, transition, tag and push flag are kept in XML.
 */
#include "framework/UI/ScreenTransitionButton.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/core/PropertyUtil.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CScreenTransitionButton, &Class_CUITextButton,
                                       return new CScreenTransitionButton(CString("ScreenTransitionButton"));)

namespace
{
const CString BackCommand("back");
const CString TemplateFolder("resources/");
} // namespace

CScreenTransitionButton::CScreenTransitionButton(const CString& name) : CUITextButton(name, CString())
{
}

CScreenTransitionButton::~CScreenTransitionButton() = default;

CUIWidget* CScreenTransitionButton::CloneWidget() const
{
    return new CScreenTransitionButton(*this);
}

CUIScreen* CScreenTransitionButton::GetDestinationScreen() const
{
    return DestinationScreen.Get();
}

CString CScreenTransitionButton::GetDestinationScreenName() const
{
    return CPropertyUtil::ProcessMacros(Destination);
}

bool CScreenTransitionButton::PlanTransition(const CString& destination, const CString& leaving, bool push,
                                             std::list<CString>& history, CString& templatePath)
{
    // Letter case counts, and macros are not expanded for this test.
    if (destination == BackCommand)
    {
        // Nowhere to go back to: the press then ends with the leaving screen still open.
        if (history.empty())
            return false;
        templatePath = TemplateFolder + history.back();
        // Popped so that the screen returned to holds only what came before it; the leaving screen
        // is not recorded.
        history.pop_back();
        return true;
    }
    // With A in the history and B leaving, a push gives A, B, while no push gives B alone, so A
    // can no longer be reached by going back. An empty history gets B either way.
    if (push || history.empty())
        history.push_back(leaving);
    else
        history.back() = leaving;
    templatePath = CPropertyUtil::ProcessMacros(destination);
    return true;
}

void CScreenTransitionButton::OnPressed()
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    // Weak: listeners of the shown screen may close or destroy either screen, and this button with its screen.
    CWeakPointer<CUIScreen> leaving(GetScreen());
    if (!ui || !leaving)
        return;
    if (Destination.empty())
    {
        ui->CloseScreen(*leaving);
        return;
    }
    // A copy, so the leaving screen keeps its history unchanged if no new screen can be made.
    std::list<CString> history = leaving->BackHistory;
    CString path;
    if (!PlanTransition(Destination, leaving->GetTemplateName(), Push, history, path))
        return;
    // Held while the screen is made: the resource manager keeps nothing alive.
    CSmartPointer<CResourceObject_ObjectTemplate> found(dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false)));
    CWeakPointer<CUIScreen> shown(CUIManager::NewScreenFromTemplate(found.Get(), Class_CUIScreen));
    if (!shown)
        return;
    // Copies: this button may not outlive the calls below.
    const CIndexedString transition = TransitionType;
    // With no tag set, the new screen takes over the leaving one's.
    const CString tag = Tag.empty() ? CString(ui->GetScreenTag(*leaving)) : Tag;
    DestinationScreen = shown.Get();
    // Transition and history must be in place before the show, since the screen opens with the one
    // and its listeners may already use the other.
    shown->TransitionType = transition;
    shown->BackHistory = history;
    ui->ShowScreen(*shown, tag, ui->GetScreenSortOrder(leaving.Get()), false);
    if (leaving)
    {
        ui->CloseScreen(*leaving);
        // The leaving screen closes with the transition the new one opens with.
        if (leaving)
            leaving->TransitionType = transition;
    }
}

void CScreenTransitionButton::ReadFromXML(const CXmlElement& element)
{
    CUITextButton::ReadFromXML(element);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("DestinationScreen"))
            continue;
        // A missing resource attribute clears the destination, while the other three settings keep
        // their present values. A later element of this name overrides an earlier one.
        Destination = child->getStringAttribute("resource", CString::EmptyString);
        const CString transition = child->getStringAttribute("transition_type", TransitionType.GetString());
        TransitionType = transition.empty() ? CIndexedString() : CIndexedString(transition, CIndexedString::NoNumber);
        const CString tag = child->getStringAttribute("tag", Tag);
        Tag = tag;
        Push = child->getBoolAttribute("push", Push);
    }
}

void CScreenTransitionButton::WriteToXML(CXmlElement& element, bool full) const
{
    CUITextButton::WriteToXML(element, full);
    auto* destination = new CXmlElement(CString("DestinationScreen"));
    // Written with its macros unexpanded, so they are expanded afresh at each use after a reload.
    destination->setAttribute("resource", Destination);
    destination->setAttribute("transition_type", TransitionType.GetString());
    destination->setAttribute("tag", Tag);
    destination->setAttribute("push", Push);
    element.addChildElement(destination);
}
