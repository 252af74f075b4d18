/*
 * Takes a score from the game property tree and submits it as an int to an online leaderboard.
 * DoAction finds the property by path at each run, once as an int and once as a float, then
 * converts the value and sends it. It stops before sending when the component, the leaderboard
 * name or a property of either type is missing.
 */
#include "framework/UI/UIWidgetComponent_OnlinePlatformSubmitScore.h"

#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformSubmitScore, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_OnlinePlatformSubmitScore();)

void CUIWidgetComponent_OnlinePlatformSubmitScore::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    PropertyPath = element.getStringAttribute("property", PropertyPath);
    Leaderboard = element.getStringAttribute("leaderboard", Leaderboard);
}

void CUIWidgetComponent_OnlinePlatformSubmitScore::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("property"), PropertyPath);
    element.setAttribute(CString("leaderboard"), Leaderboard);
}

void CUIWidgetComponent_OnlinePlatformSubmitScore::DoAction()
{
    // Pointers from an earlier run are dropped first, so that without a game both stay null and
    // the check below ends the action.
    IntScore = nullptr;
    FloatScore = nullptr;
    const CString path = CPropertyUtil::ExpandPropertyMacro(PropertyPath);
    if (CGameFramework::Game)
    {
        CPropertyTree& properties = CGameFramework::Game->GetGameProperties();
        // The casts rely on GetProperty returning only a property of the type asked for.
        IntScore = static_cast<CProperty_Int*>(properties.GetProperty(path, PropertyType_Int));
        FloatScore = static_cast<CProperty_Float*>(properties.GetProperty(path, PropertyType_Float));
    }
    auto* online =
        CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
    if (!online || Leaderboard.empty() || (!IntScore && !FloatScore))
        return;
    // Seconds become milliseconds, truncated toward zero; a value no int holds (NaN among them) has no conversion.
    int score = IntScore ? IntScore->GetValue() : 0;
    // A float found at the path takes precedence over an int.
    if (FloatScore)
    {
        const float milliseconds = FloatScore->GetValue() * 1000.0f;
        // Written as a negated range test because NaN fails both comparisons and so lands here.
        // The upper bound is exclusive: 2147483647 has no exact float, while 2147483648 has one.
        if (!(milliseconds >= -2147483648.0f && milliseconds < 2147483648.0f))
        {
            CLogOutput::Printf("WARNING: CUIWidgetComponent_OnlinePlatformSubmitScore: the score %g s in '%s' is not a "
                               "number of milliseconds an int can hold; nothing is submitted\n",
                               static_cast<double>(FloatScore->GetValue()), path.c_str());
            return;
        }
        // For example, 12.5 s gives 12500 and 1.2345 s gives 1234.
        score = static_cast<int>(milliseconds);
    }
    online->SubmitLeaderboardScore(CPropertyUtil::ProcessMacros(Leaderboard), score);
}
