#pragma once
// The UI manager game component: the screens shown under their tags, the UI input device and the two scene graphs of
// the UI, "UI" and "Debug". It is the input manager's first listener, so on-screen widgets get touches before
// gameplay does.

#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/input/InputEventListener.h"
#include "framework/math/Vector.h"

#include <memory>
#include <vector>

class CClass;
class CResourceObject_ObjectTemplate;
class CSceneGraph;
class CUIScreen;
class CUIEventListener;
class CUIWidget;

class CUIManager : public CGameComponent, public CInputEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    // Creates the scene graphs "UI" and "Debug" and makes them known by name, registers as an input listener and
    // adds the UI input device (a device of that class already there stays the one).
    explicit CUIManager(const CIndexedString& name);
    // Leaves the input manager, which outlives it.
    ~CUIManager() override;

    // Shows the screen under the tag with a sort order (a negative order is 100), after the last entry whose order is
    // at most the new one. Under a tag already listed the same screen stays; another becomes that entry's pending
    // screen, for when the shown one has closed. Every screen shown with an empty tag gets an entry of its own. The
    // manager keeps each listed screen alive. The UI-event listeners hear of it in every case.
    virtual void ShowScreen(CUIScreen& screen, const CString& tag, int order, bool modal);
    // Starts closing a listed screen for good; the frame lets go of it once it has closed (or shows the entry's
    // pending screen in its place). Nothing for a screen not listed.
    void CloseScreen(CUIScreen& screen);
    // Whether a screen is listed under the tag.
    bool IsScreenActive(const CString& tag) const;
    // Drags what the pointers hold, moves every listed screen through its transitions and updates the open ones;
    // closed ones leave the list.
    void Update(float dt) override;
    // Pointer presses and releases go to the widgets under them, from the topmost screen down: a widget that takes a
    // press holds its pointer until the release. Taken events are consumed.
    bool OnInputEvent(const CInputEvent& event) override;
    // The widget a pointer holds; null for none and for a pointer out of range.
    CUIWidget* GetCapturedWidget(int pointer) const;
    // The screen shown under the tag; null for a tag not listed and for the empty tag.
    CUIScreen* GetScreen(const CString& tag) const;
    // The screen of the highest order shown last; null when none is shown.
    CUIScreen* GetTopScreen() const;
    // The first widget of that name in the listed screens, from the last entry to the first, closed screens skipped;
    // null when none has it.
    CUIWidget* GetWidget(const CString& name) const;

    // Listeners hear of every press a widget takes and of every screen shown. Appended once; not owned.
    void RegisterUIEventListener(CUIEventListener& listener);
    // Erases the listener's first occurrence; nothing for one not listed.
    void UnregisterUIEventListener(CUIEventListener& listener);

    // A widget taken out of its parent belongs to nobody; the manager keeps it until shutdown, so a script may still
    // add it again, and frees it then unless a parent lists it again by that time.
    void KeepRemovedWidget(CUIWidget& widget);

    // A new screen made from the template when its prototype is of the class (or derives from it); null otherwise.
    // The caller owns it.
    static CUIScreen* NewScreenFromTemplate(const CResourceObject_ObjectTemplate* screenTemplate,
                                            const CClass& screenClass);

    CSceneGraph* GetUISceneGraph() const { return UISceneGraph.get(); }
    CSceneGraph* GetDebugSceneGraph() const { return DebugSceneGraph.get(); }

private:
    struct CScreenEntry
    {
        CSmartPointer<CUIScreen> Screen;
        CSmartPointer<CUIScreen> Pending;
        CString Tag;
        int Order;
    };

    static const int NumPointers = 4;

    bool RoutePointer(const CInputEvent& event, int pointer);
    void DragCapturedWidgets();

    // The screens from the topmost down, held for a walk; kept between frames so a walk takes no memory.
    void HoldScreens(std::vector<CSmartPointer<CUIScreen>>& out) const;

    // Calls the function on each listener in list order; one unregistered meanwhile is not called.
    template <typename F>
    void TellListeners(F fn);

    std::vector<CScreenEntry> Screens;
    std::vector<CUIEventListener*> Listeners;
    std::vector<CSmartPointer<CUIScreen>> WalkScratch;
    std::vector<CUIScreen*> ClosedScratch;
    CWeakPointer<CUIWidget> Captured[NumPointers];
    C2DVector PressPosition[NumPointers];
    std::vector<CWeakPointer<CUIWidget>> RemovedWidgets;
    std::unique_ptr<CSceneGraph> UISceneGraph;
    std::unique_ptr<CSceneGraph> DebugSceneGraph;
};

DECLARE_OBJECT_CLASS_RECORD(CUIManager)
