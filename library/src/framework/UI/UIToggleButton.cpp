/*
 * Keeps a two-state button and a boolean game property in step. A press flips the state, writes
 * the property and then notifies; the per-frame update works the other way, flipping and notifying
 * when the property no longer matches the state.
 */
#include "framework/UI/UIToggleButton.h"

#include "framework/UI/UITextWidget.h"
#include "framework/core/Property.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIToggleButton, &Class_CUIMultiStateButton)

CUIWidget* CUIToggleButton::CloneWidget() const
{
    return new CUIToggleButton(*this);
}

void CUIToggleButton::OnToggle()
{
    CUIMultiStateButton::OnToggle();
    // A listener's reaction may destroy the button.
    CWeakPointer<CUIButton> self(this);
    for (size_t i = 0; self && i < GetNumButtonListeners(); ++i)
        if (CUIButtonListener* listener = GetButtonListener(i))
            listener->OnButtonToggle(*this);
}

void CUIToggleButton::OnPressed()
{
    Flip();
    // Written before anyone is told, so listeners read the new value and the next Update finds
    // both sides equal and does not flip back.
    if (BoundFlag)
        BoundFlag->Set(State == 1);
    OnToggle();
}

void CUIToggleButton::Update(float dt)
{
    // The button's update: the integer binding of the multi-state button is not the toggle's.
    CUITextButton::Update(dt);
    if (!BoundFlag)
        BoundFlag = FindProperty<CProperty_Bool>(false);
    if (BoundFlag && BoundFlag->GetValue() != (State == 1))
    {
        Flip();
        OnToggle();
    }
}

void CUIToggleButton::ReadFromXML(const CXmlElement& element)
{
    CUIMultiStateButton::ReadFromXML(element);
    PropertyPath = element.getStringAttribute("property", CString::EmptyString);
    BoundFlag = FindProperty<CProperty_Bool>(true);
}
