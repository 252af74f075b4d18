#pragma once
// The event action that moves between screens: shows a screen from its object template (passing on the navigation
// history that "back" follows), goes back along that history, or closes, hides or shows again a screen listed under a
// tag. Every screen it acts on first gets its transition type, so the screen's transitions play the named one.

#include "framework/UI/UIEnumClass.h"
#include "framework/UI/UIWidgetComponent_EventAction.h"

#include <list>

enum EUIShowScreenMode
{
    EUIShowScreenMode_Show = 0,
    EUIShowScreenMode_Close = 1,
    EUIShowScreenMode_Hide = 2,
    EUIShowScreenMode_Unhide = 3
};

// A name that matches none of the first three reads as "unhide".
DECLARE_UI_ENUM_CLASS(EUIShowScreenMode, 4)

class CUIWidgetComponent_ShowScreen : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_ShowScreen() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    // A back request ("back" and an optional count) over a copy of the history: the entries taken from its end, the
    // last one taken being the target. False when the history is empty or the count takes nothing.
    static bool PlanBack(const CString& request, std::list<CString>& history, CString& target);

    CString Screen;
    CString Tag;
    CString TransitionType = CString("default");
    int Order = -1;
    bool CloseOwnScreen = false;
    EUIShowScreenMode Mode = EUIShowScreenMode_Show;

private:
    // "me" is the own screen for close and hide; otherwise the screen listed under the tag.
    CUIScreen* FindTarget(bool meIsOwnScreen) const;
    void ShowFromTemplate();
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_ShowScreen)
