#pragma once
// The UI manager game component: the screen stack, the UI input device and the two scene graphs of the UI, "UI" and
// "Debug".

#include "framework/game/GameComponent.h"

#include <memory>
#include <vector>

class CSceneGraph;
class CUIScreen;

class CUIManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    // Creates the scene graphs "UI" and "Debug" and makes them known by name.
    explicit CUIManager(const CIndexedString& name);
    ~CUIManager() override;

    // Puts the screen on top of the stack; the manager keeps it from then on.
    virtual void ShowScreen(CUIScreen& screen, const CString& transition, int layer, bool modal);
    // Null when no screen is shown.
    CUIScreen* GetTopScreen() const;

    CSceneGraph* GetUISceneGraph() const { return UISceneGraph.get(); }
    CSceneGraph* GetDebugSceneGraph() const { return DebugSceneGraph.get(); }

private:
    std::vector<CSmartPointer<CUIScreen> > Screens;
    std::unique_ptr<CSceneGraph> UISceneGraph;
    std::unique_ptr<CSceneGraph> DebugSceneGraph;
};

DECLARE_OBJECT_CLASS_RECORD(CUIManager)
