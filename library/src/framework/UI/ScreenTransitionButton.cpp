#include "framework/UI/ScreenTransitionButton.h"

#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/core/PropertyUtil.h"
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
        if (history.empty())
            return false;
        templatePath = TemplateFolder + history.back();
        history.pop_back();
        return true;
    }
    if (push || history.empty())
        history.push_back(leaving);
    else
        history.back() = leaving;
    templatePath = CPropertyUtil::ProcessMacros(destination);
    return true;
}

void CScreenTransitionButton::ReadFromXML(const CXmlElement& element)
{
    CUITextButton::ReadFromXML(element);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("DestinationScreen"))
            continue;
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
    destination->setAttribute("resource", Destination);
    destination->setAttribute("transition_type", TransitionType.GetString());
    destination->setAttribute("tag", Tag);
    destination->setAttribute("push", Push);
    element.addChildElement(destination);
}
