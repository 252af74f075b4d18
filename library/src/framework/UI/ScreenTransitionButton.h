#pragma once
// A text button that replaces the screen it sits on by another one made from an object template, or goes back to the
// screen the user came from. Screens pass a back history of template names from one to the next.

#include "framework/UI/UITextButton.h"

#include <list>

class CUIScreen;

class CScreenTransitionButton : public CUITextButton
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CScreenTransitionButton(const CString& name);
    ~CScreenTransitionButton() override;

    CUIWidget* CloneWidget() const override;

    // The text button's keys, then every "DestinationScreen" child (a later one overrides an earlier one).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Shows the destination under the tag (or this screen's own) with this screen's sort order and history, and
    // closes this screen, both with the button's transition; an empty destination only closes this screen. A
    // template that does not load or is no screen changes nothing.
    void OnPressed() override;

    // The destination with property macros expanded.
    CString GetDestinationScreenName() const;
    // The template to show and the history the new screen gets, from the history of the screen being left (named
    // leaving): "back" (exactly) returns to the last entry, which it drops, and is false with an empty history; any
    // other destination appends the screen being left when pushing or with an empty history, else replaces the last
    // entry by it.
    static bool PlanTransition(const CString& destination, const CString& leaving, bool push,
                               std::list<CString>& history, CString& templatePath);

    CString Destination;
    CString Tag;
    bool Push = false;
    CUIScreen* GetDestinationScreen() const;

private:
    CWeakPointer<CUIScreen> DestinationScreen;
};

DECLARE_OBJECT_CLASS_RECORD(CScreenTransitionButton)
