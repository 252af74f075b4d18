#pragma once
// Submits the score property to a leaderboard: a float counts in thousandths (seconds become milliseconds), an int
// as it is, anything else not at all.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CProperty_Float;
class CProperty_Int;

class CUIWidgetComponent_OnlinePlatformSubmitScore : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_OnlinePlatformSubmitScore() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    CString PropertyPath;
    CString Leaderboard;

private:
    // Looked up each time the action runs; not owned.
    CProperty_Int* IntScore = nullptr;
    CProperty_Float* FloatScore = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformSubmitScore)
