#pragma once
// The UI manager game component: the screens shown under their tags, sorted by order, updated, retired and turned
// into quads every frame, a full-window colour fade over them, the routing of touches and keys to their widgets, the
// settings of the game description (default font, font styles, button sound, viewport layout), the UI input device
// and the two scene graphs of the UI, "UI" and "Debug". It is the input manager's first listener, so on-screen
// widgets get touches before gameplay does.
//
// [SECTION] CFontStyleInfo
// [SECTION] CUIManager

#include "framework/UI/UIWidgetComponent.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/input/InputEventListener.h"
#include "framework/math/Box.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <memory>
#include <vector>

class CClass;
class CGraphicsObject_PrimitiveListBase;
class CInputControl_Key;
class CResourceObject_AudioSamplePlayer;
class CResourceObject_Material;
class CResourceObject_ObjectTemplate;
class CResourceObject_ScalableFont;
class CSceneGraph;
class CUIInputDevice;
class CUIScreen;
class CUIWidget;

// [SECTION] CFontStyleInfo

// A named font style that text widgets take by name. The style holds its font: the resource manager owns nothing.
class CFontStyleInfo : public CSharedObject
{
public:
    CString Name;
    CSmartPointer<CResourceObject_ScalableFont> Font;
    int Size = 0;
    // "px": the size is in UI units; otherwise pixels.
    int Units = 0;
    bool DropShadow = false;
};

// [SECTION] CUIManager

class CUIManager : public CGameComponent, public CInputEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    // The script-drawn canvas over the window (FullScreenImage.h).
    class CFullScreenImage;

    // One entry of the screen list.
    struct CScreenData
    {
        CSmartPointer<CUIScreen> Screen;
        CString Tag;
        // Finished closing: retired, or replaced by the pending screen, at the end of the update.
        bool Closed = false;
        // Closed by HideScreen; the entry stays for a later show.
        bool Hidden = false;
        // A hidden screen that has finished closing: still updated, not drawn.
        bool HiddenOut = false;
        int SortOrder = 100;
        bool Debug = false;
        // Shown under the same tag meanwhile: takes the entry once its screen has closed.
        CSmartPointer<CUIScreen> Pending;
    };

    // Creates the scene graphs "UI" and "Debug" and makes them known by name, registers as an input listener and
    // adds the UI input device (a device of that class already there stays the one).
    explicit CUIManager(const CIndexedString& name);
    // Screens still open hear OnClosed; the manager leaves the input manager, which outlives it.
    ~CUIManager() override;

    // [SECTION] Settings
    // The component's keys, then "DefaultFont", "FontStyle" (appended), "DefaultButtonSound" and "ViewportLayout".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Appends the built-in "system" style and shows the viewport layout screen under "viewportlayout".
    void PostGmlSerialize() override;
    // The first style of that name (byte for byte); null when none.
    CFontStyleInfo* GetFontStyle(const CString& name) const;
    // Every styled font drops its bitmaps: the next text builds them at the new pixel sizes.
    void ClearFontCache();
    CResourceObject_ScalableFont* GetDefaultFont() const { return DefaultFont.Get(); }
    int GetDefaultFontSize() const { return DefaultFontSize; }
    CResourceObject_AudioSamplePlayer* GetDefaultButtonSound() const { return DefaultButtonSound.Get(); }
    unsigned int GetNumFontStyles() const { return static_cast<unsigned int>(FontStyles.size()); }

    // [SECTION] Screen list
    // Shows the screen under the tag with a sort order (a negative order is 100), after the last entry whose order is
    // at most the new one. Under a tag already listed: the same screen hidden and closed comes back in place; any
    // other becomes that entry's pending screen, shown once the entry's screen has closed. The manager keeps each
    // listed screen alive.
    virtual void ShowScreen(CUIScreen& screen, const CString& tag, int order, bool debug);
    // Closes the screen but keeps its entry for a later ShowScreen under the same tag.
    void HideScreen(CUIScreen& screen);
    // Starts closing a listed screen for good; the frame lets go of it once it has closed (or shows the entry's
    // pending screen in its place). Nothing for a screen not listed.
    void CloseScreen(CUIScreen& screen);
    // The screen of the first entry with the tag, whatever its state; null when none.
    CUIScreen* GetScreen(const CString& tag) const;
    bool IsScreenActive(const CString& tag) const;
    // The empty string or -1 for a screen not listed.
    const CString& GetScreenTag(CUIScreen& screen) const;
    int GetScreenSortOrder(const CUIScreen* screen) const;
    // The lowest-ordered screen; null when none is shown.
    CUIScreen* GetCurrentScreen() const;
    // The topmost screen; null when none is shown.
    CUIScreen* GetTopScreen() const;
    // The first widget of that name in the listed screens, from the topmost down, closed screens skipped.
    CUIWidget* GetWidget(const CString& name) const;
    // The widgets under a point in normalised render coordinates, from the topmost screen down.
    void GetWidgetsAtPosition(const C2DVector& point, std::vector<CUIWidget*>& out) const;
    const std::vector<CScreenData>& GetScreens() const { return Screens; }
    CFullScreenImage& GetFullScreenImage() const { return *FullScreenImage; }
    // A full-window colour fade from the current fade colour to this one; at once for no time.
    void Fade(const CColor& colour, float seconds);
    const CColor& GetFadeColor() const { return FadeColor; }

    // [SECTION] Scripts
    // Every script gets the UI's global functions and the widget methods of its script objects.
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    void RegisterScriptGlobals(void* instance, CScript* script) const override;

    // The frame: pointer drags, window size, screen updates, retiring and swapping, render data, the full-screen
    // image, the fade.
    void Update(float dt) override;
    // The frame's window step: a size that moved by 0.0001 pixels or more on either axis is kept and clears the font
    // cache (true then).
    bool NoteWindowSize(const C2DVector& size);
    // Puts the fade's list into the "UI" scene graph.
    void PostWorldActivate(CWorld& world) override;
    bool UpdateWhenPaused() const override { return true; }

    // [SECTION] Input routing
    // Pointer presses and releases go to the widgets under them, from the topmost screen down: a widget that takes a
    // press holds its pointer until the release. Keys go to the focus widget, debug keys act, button shortcuts press
    // their buttons. Taken events are consumed.
    bool OnInputEvent(const CInputEvent& event) override;
    // The widget a pointer holds; null for none and for a pointer out of range.
    CUIWidget* GetCapturedWidget(int pointer) const;
    CUIWidget* GetFocusWidget() const { return FocusWidget.Get(); }
    void SwitchWidgetFocus(CUIWidget* widget);
    // Shows or hides the system keyboard and tells the listeners.
    void BeginTextInput();
    void EndTextInput();

    // Listeners, told in list order; appended once; not owned.
    void RegisterUIEventListener(CUIEventListener& listener);
    void UnregisterUIEventListener(CUIEventListener& listener);
    void NotifyListenersScreenShown(CUIScreen* screen, const CString& tag);
    void NotifyListenersMouseDown(CUIWidget* widget, const CUIMouseEvent& event);
    void NotifyListenersMouseUp(CUIWidget* widget, const CUIMouseEvent& event);

    // The input device the on-screen buttons drive keys through; null once the input manager let go of it.
    static CUIInputDevice* GetUIInputDevice();

    // A widget taken out of its parent belongs to nobody: the manager keeps it for the rest of the frame, so a script
    // may still add it again, and frees it at the start of its next update unless a parent lists it again or a smart
    // pointer owns it by then (an owned one is looked at again each frame). What is left goes at shutdown.
    void KeepRemovedWidget(CUIWidget& widget);
    // The removed widgets still kept, alive or not yet looked at.
    size_t GetNumKeptRemovedWidgets() const { return RemovedWidgets.size(); }

    // A new screen made from the template when its prototype is of the class (or derives from it); null otherwise.
    // The caller owns it.
    static CUIScreen* NewScreenFromTemplate(const CResourceObject_ObjectTemplate* screenTemplate,
                                            const CClass& screenClass);

    CSceneGraph* GetUISceneGraph() const { return UISceneGraph.get(); }
    CSceneGraph* GetDebugSceneGraph() const { return DebugSceneGraph.get(); }
    CGraphicsObject_PrimitiveListBase* GetUIPrimitiveList() const;

    // The window's viewport size (right - left, bottom - top); false without a window.
    static bool GetWindowSize(C2DVector& size);

    // Buttons held this long fire while still held, when a script asked for it.
    static bool ButtonPressOnTouchDown;

    static const char* const SystemFontFile;
    static const char* const DefaultViewportLayoutFile;
    static const char* const WhiteTextureFile;

private:
    static const int NumPointers = 4;

    bool RoutePointer(const CInputEvent& event, int pointer);
    void HandleDebugKey(const CInputEvent& event);
    bool RouteShortcut(const CInputEvent& event);
    // Drags and slide-in presses, the first step of the frame.
    void UpdatePointers();
    void SlideIn(int pointer);
    void UpdateScreenEntries(float dt);
    void RetireClosedEntries(float dt);
    void BuildRenderData();
    void UpdateFade(float dt);
    // Frees the removed widgets nobody took back; only at the top of a frame, where no widget's handler runs.
    void FreeRemovedWidgets();
    void ShowOnEntryGraph(CUIScreen& screen, bool debug);
    // Shows the template's screen under the tag, or closes the one listed there (toggle).
    void ShowDebugScreen(const char* file, const CString& tag, bool debug, bool toggle);

    // The entry's screen, held for a walk that may change the list; null past the end.
    CSmartPointer<CUIScreen> HeldScreenAt(size_t index) const;
    // Calls the function on each listener by index, re-reading the length.
    template <typename F>
    void TellListeners(F fn);

    std::vector<CUIEventListener*> Listeners;
    std::vector<CScreenData> Screens;
    CSmartPointer<CGraphicsObject_PrimitiveListBase> UIPrimitiveList;
    CWeakPointer<CUIWidget> Captured[NumPointers];
    CWeakPointer<CUIWidget> FocusWidget;
    C2DVector PressPosition[NumPointers];
    CSmartPointer<CResourceObject_Material> FadeMaterial;
    // Held: the resource manager owns nothing, so a weak link alone would leave the template to nobody.
    CSmartPointer<CResourceObject_ObjectTemplate> ViewportLayoutTemplate;
    CColor FadeColor = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    CColor FadeTarget = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    CColor FadeStart = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    float FadeDuration = 0.0f;
    float FadeElapsed = 0.0f;
    CSmartPointer<CResourceObject_ScalableFont> DefaultFont;
    int DefaultFontSize = 12;
    CSmartPointer<CResourceObject_AudioSamplePlayer> DefaultButtonSound;
    std::vector<CSmartPointer<CFontStyleInfo>> FontStyles;
    std::unique_ptr<CSceneGraph> UISceneGraph;
    std::unique_ptr<CSceneGraph> DebugSceneGraph;
    std::unique_ptr<CFullScreenImage> FullScreenImage;
    C2DVector LastWindowSize;
    std::vector<C2DBox> ClipScratch;
    std::vector<CWeakPointer<CUIWidget>> RemovedWidgets;
    std::vector<CWeakPointer<CUIWidget>> RemovedScratch;
    // Set while Update runs: a nested update (a handler pumping a frame) frees nothing under its caller.
    bool Updating = false;
    // Flipped by F3 and F4.
    bool ClearUIView = false;
    bool ShowFrameRate = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIManager)
