/*
 * Runs the user interface as a list of screens sorted by order, with the last entry on top. Update
 * drives a frame: it frees removed widgets, follows the pointers, advances each screen, retires
 * closed ones, builds the render data and blends the fade colour. Closing takes several steps:
 * CloseScreen starts it, UpdateScreenEntries marks the entry once the transition has ended, and
 * RetireClosedEntries erases the entry or gives it to the screen waiting under the same tag. Input
 * goes from the top screen down, first to widgets and then to button shortcuts. Callbacks may
 * change the list at nearly any point, so walks go by index and hold what they touch.
 */
#include "framework/UI/UIManager.h"
#include "framework/UI/FullScreenImage.h"
#include "framework/UI/UIScriptFunctions.h"

// [SECTION] Construction
// [SECTION] Settings and font styles
// [SECTION] Screen list
// [SECTION] Frame
// [SECTION] Listeners
// [SECTION] Input routing

#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/Platform_Blackberry/PlatformInput.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/UI/UIButton.h"
#include "framework/UI/UIInputDevice.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/components/GameplayDebugFlags.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputEvent.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_STEP_REGISTERED_CLASS(CUIManager, &Class_CGameComponent)

bool CUIManager::ButtonPressOnTouchDown = false;
const char* const CUIManager::SystemFontFile = "resources/basic/fonts/system.ttf";
const char* const CUIManager::DefaultViewportLayoutFile = "resources/basic/UI/defaultviewportlayout.obx";
const char* const CUIManager::WhiteTextureFile = "resources/basic/textures/white.tga";

// [SECTION] Construction

CUIManager::CUIManager(const CIndexedString& name)
    : CGameComponent(name), UISceneGraph(new CSceneGraph()), DebugSceneGraph(new CSceneGraph()),
      FullScreenImage(new CFullScreenImage())
{
    UISceneGraph->SetName("UI");
    DebugSceneGraph->SetName("Debug");
    // Each scene graph is its own handle: game descriptions find them by name.
    CGameFramework::SceneGraphManager.RegisterSceneGraph(UISceneGraph.get(), *UISceneGraph);
    CGameFramework::SceneGraphManager.RegisterSceneGraph(DebugSceneGraph.get(), *DebugSceneGraph);

    // The list is not put into a scene graph here; PostWorldActivate adds it to UISceneGraph.
    auto* list = new CGraphicsObject_PrimitiveList(Class_CGraphicsObject_PrimitiveList.GetUniqueObjectName());
    list->SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_UI"), CIndexedString::NoNumber));
    list->CullingEnabled = false;
    UIPrimitiveList = list;

    CGameInput::InputManager.AddInputEventListener(this);
    // An accepted device belongs to the input manager and is found again through GetUIInputDevice;
    // a refused one is still ours to delete.
    CUIInputDevice* device = new CUIInputDevice(Class_CUIInputDevice.GetUniqueObjectName());
    if (!CGameInput::InputManager.AddInputDevice(device))
        delete device;
}

// Screens are told first, while the manager is still complete. The scene graphs are unregistered
// last, because screens and widgets freed before that may still refer to them.
CUIManager::~CUIManager()
{
    // By index: a screen's reaction may list or retire others.
    for (size_t i = 0; i < Screens.size(); ++i)
    {
        // A screen already in the Closed state is passed over, so one that UpdateScreenEntries has
        // told does not hear OnClosed twice.
        CSmartPointer<CUIScreen> screen = Screens[i].Screen;
        if (screen && screen->GetTransitionState() != EWidgetTransitionState_Closed)
            screen->OnClosed();
    }
    CGameInput::InputManager.RemoveInputEventListener(this);
    UIPrimitiveList = nullptr;
    // A splash still shown leaves the world's scene graph.
    FullScreenImage.reset();
    // Screens go before the removed widgets, since releasing a screen can free widgets and empty
    // their slots in RemovedWidgets.
    Screens.clear();
    // Freeing one removed widget may free others below it: each is looked at only while its pointer still holds it.
    for (size_t i = 0; i < RemovedWidgets.size(); ++i)
    {
        // A widget that a parent lists again is in use there, so its parent decides when it goes.
        CUIWidget* widget = RemovedWidgets[i].Get();
        if (!widget || widget->IsListedByParent())
            continue;
        // The slot is emptied before the delete. FreeRemovedWidgets leaves a widget with owners
        // for a later frame, but here no later frame comes, so the owners are made to let go
        // first.
        RemovedWidgets[i] = nullptr;
        widget->ReleaseOwners();
        delete widget;
    }
    // The scene graph manager was given plain pointers, so they are taken back while both graphs
    // still exist.
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(UISceneGraph.get());
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(DebugSceneGraph.get());
}

CGraphicsObject_PrimitiveListBase* CUIManager::GetUIPrimitiveList() const
{
    return UIPrimitiveList.Get();
}

// Compares the exact class record, so a device of a derived class does not count. The result is
// null when no such device is registered, for instance after the constructor's device was refused.
CUIInputDevice* CUIManager::GetUIInputDevice()
{
    // Looked up each time: the input manager owns and may destroy its devices.
    for (CInputDevice* device : CGameInput::InputManager.GetInputDevices())
        if (device && &device->GetClass() == &Class_CUIInputDevice)
            return static_cast<CUIInputDevice*>(device);
    return nullptr;
}

// [SECTION] Settings and font styles

namespace
{
// Gives null both for an empty path and for a resource of another type, which the dynamic_cast
// rejects. Callers therefore have to cope with an unset resource.
template <class T>
T* LoadResource(const CString& path, const CClass& record)
{
    if (path.empty())
        return nullptr;
    return dynamic_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(path), record, false));
}

// Lets WriteToXML write a resource attribute even where no resource is set.
const CFile& PathOf(const CResourceObject* resource)
{
    return resource ? resource->GetFileSource() : CFile::NonExistant;
}
} // namespace

// Font styles are replaced as a whole, so reading twice does not pile them up. The default font,
// button sound and viewport layout keep their earlier values when their elements are absent.
void CUIManager::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    FontStyles.clear();
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        // Text between the elements has no tag or attributes to read.
        if (child->isTextElement())
            continue;
        // Read for every element before its tag is known; an element without the attribute ends up
        // with a null resource.
        const CString& resource = child->getStringAttribute("resource", CString::EmptyString);
        if (child->hasTagName("DefaultFont"))
        {
            DefaultFont = LoadResource<CResourceObject_ScalableFont>(resource, Class_CResourceObject_ScalableFont);
            DefaultFontSize = child->getIntAttribute("size", 0);
        }
        else if (child->hasTagName("FontStyle"))
        {
            CSmartPointer<CFontStyleInfo> style(new CFontStyleInfo());
            style->Name = child->getStringAttribute("name", CString::EmptyString);
            style->Font = LoadResource<CResourceObject_ScalableFont>(resource, Class_CResourceObject_ScalableFont);
            style->Size = child->getIntAttribute("size", 0);
            // The unit is stored in the file by name, and a style that gives none is measured in
            // pixels.
            style->Units = CEnumClass_EUIUnits::GetEnumFromString(child->getStringAttribute("units", "px"));
            style->DropShadow = child->getBoolAttribute("drop_shadow", false);
            FontStyles.push_back(style);
        }
        else if (child->hasTagName("DefaultButtonSound"))
            DefaultButtonSound =
                LoadResource<CResourceObject_AudioSamplePlayer>(resource, Class_CResourceObject_AudioSamplePlayer);
        else if (child->hasTagName("ViewportLayout"))
            ViewportLayoutTemplate =
                LoadResource<CResourceObject_ObjectTemplate>(resource, Class_CResourceObject_ObjectTemplate);
    }
}

// Writes the elements and attributes that ReadFromXML looks for, so a change to a name or
// attribute has to be made in both. Once PostGmlSerialize has run, the built-in "system" style is
// in the list and is written like the others.
void CUIManager::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    auto* font = new CXmlElement(CString("DefaultFont"));
    font->setAttribute("resource", PathOf(DefaultFont.Get()));
    font->setAttribute("size", DefaultFontSize);
    element.addChildElement(font);
    auto* sound = new CXmlElement(CString("DefaultButtonSound"));
    sound->setAttribute("resource", PathOf(DefaultButtonSound.Get()));
    element.addChildElement(sound);
    auto* layout = new CXmlElement(CString("ViewportLayout"));
    layout->setAttribute("resource", PathOf(ViewportLayoutTemplate.Get()));
    element.addChildElement(layout);
    for (const CSmartPointer<CFontStyleInfo>& style : FontStyles)
    {
        auto* written = new CXmlElement(CString("FontStyle"));
        written->setAttribute("resource", PathOf(style->Font.Get()));
        written->setAttribute("name", style->Name);
        written->setAttribute("size", style->Size);
        // Written as the enum's name, which is what GetEnumFromString takes when the file is read.
        written->setAttribute("units", CEnumClass_EUIUnits::GetString(static_cast<EUIUnits>(style->Units)));
        written->setAttribute("drop_shadow", style->DropShadow);
        element.addChildElement(written);
    }
}

// Has to run after ReadFromXML, whose clearing of FontStyles would drop the "system" style added
// here. Being appended last, that style gives way to one of the same name from the description, as
// GetFontStyle returns the first match.
void CUIManager::PostGmlSerialize()
{
    CGameComponent::PostGmlSerialize();
    CSmartPointer<CFontStyleInfo> system(new CFontStyleInfo());
    system->Name = "system";
    system->Font = LoadResource<CResourceObject_ScalableFont>(SystemFontFile, Class_CResourceObject_ScalableFont);
    system->Size = 10;
    system->Units = EUIUnits_px;
    FontStyles.push_back(system);

    // The default layout steps in both when the description names none and when the named one
    // could not be loaded.
    if (!ViewportLayoutTemplate)
        ViewportLayoutTemplate =
            LoadResource<CResourceObject_ObjectTemplate>(DefaultViewportLayoutFile,
                                                         Class_CResourceObject_ObjectTemplate);
    // The layout goes to the manager the framework knows, which need not be this one; this one is
    // used when the framework has none. The order of -1 becomes 100 in ShowScreen.
    if (CUIScreen* layout = NewScreenFromTemplate(ViewportLayoutTemplate.Get(), Class_CUIScreen))
    {
        if (CUIManager* ui = CGameFramework::StaticGetUIManager())
            ui->ShowScreen(*layout, "viewportlayout", -1, false);
        else
            ShowScreen(*layout, "viewportlayout", -1, false);
    }
}

// The first match wins and an unknown name gives null. The result stays owned by the style list,
// which ReadFromXML empties.
CFontStyleInfo* CUIManager::GetFontStyle(const CString& name) const
{
    for (const CSmartPointer<CFontStyleInfo>& style : FontStyles)
        if (style->Name.length() == name.length() && style->Name.compare(name, false) == 0)
            return style.Get();
    return nullptr;
}

// Called when the window size or a screen's resolution changes, so that glyph bitmaps cached
// before the change are not reused. It reaches the fonts named by FontStyles and skips styles
// whose font did not load.
void CUIManager::ClearFontCache()
{
    for (const CSmartPointer<CFontStyleInfo>& style : FontStyles)
        if (CResourceObject_ScalableFont* font = style->Font.Get())
            font->ClearBitmapCache();
}

// [SECTION] Screen list

void CUIManager::ShowOnEntryGraph(CUIScreen& screen, bool debug)
{
    // Debug screens live in a scene graph of their own, apart from the normal UI.
    screen.Show(debug ? DebugSceneGraph.get() : UISceneGraph.get());
}

// A tag that is not empty names at most one entry. If it is already listed, the call either brings
// the same hidden screen back or queues the screen for when the listed one has closed; otherwise a
// new entry is inserted. Screens with an empty tag skip that check and get an entry of their own.
void CUIManager::ShowScreen(CUIScreen& screen, const CString& tag, int order, bool debug)
{
    // A negative order asks for the default of 100. Listed orders are therefore never negative,
    // which lets GetScreenSortOrder use -1 for "not listed".
    if (order < 0)
        order = 100;
    // A listener or the screen's own show may close or release it: it is held until all have heard.
    CSmartPointer<CUIScreen> held(&screen);
    if (!tag.empty())
    {
        for (CScreenData& entry : Screens)
        {
            if (entry.Tag.length() != tag.length() || entry.Tag.compare(tag, false) != 0)
                continue;
            // The screen was hidden by HideScreen and has finished its transition, so it returns
            // in its old entry with its old place in the order.
            if (entry.Screen.Get() == &screen && entry.HiddenOut)
            {
                // Both flags must be cleared: BuildRenderData skips an entry that is HiddenOut,
                // and a leftover Hidden would turn the next close into another hide.
                entry.HiddenOut = false;
                entry.Hidden = false;
                screen.Show(UISceneGraph.get());
                return;
            }
            // Nothing is closed here; the screen waits until the listed one closes. Only the
            // latest request is kept: with A listed, asking for B and then C shows C after A.
            // Asking again for A itself queues A, so it reopens after closing. The waiting screen
            // inherits the entry's order and debug flag, not the ones passed in.
            if (entry.Pending.Get() != &screen)
                entry.Pending = &screen;
            return;
        }
    }
    // Finds the place behind all entries of the same or lower order. With orders 100, 100, 1000 a
    // new 100 goes to index 2: above the other two, because later entries are on top, but below
    // the 1000.
    size_t at = Screens.size();
    while (at > 0 && Screens[at - 1].SortOrder > order)
        --at;
    CScreenData entry;
    entry.Screen = &screen;
    entry.Tag = tag;
    entry.SortOrder = order;
    entry.Debug = debug;
    // The entry is listed before the screen is shown, so calls back into the manager from Show
    // already find it. Inserting can move the entries, so no reference into Screens may be kept
    // across this line.
    Screens.insert(Screens.begin() + static_cast<std::ptrdiff_t>(at), entry);
    // The screen gets its resolution before it is shown. Without a window it keeps the one it has.
    C2DVector size;
    if (GetWindowSize(size))
        screen.SetRenderResolution(size);
    ShowOnEntryGraph(screen, debug);
    NotifyListenersScreenShown(&screen, tag);
}

// The entry stays in the list. Hidden tells UpdateScreenEntries to park it as HiddenOut when the
// closing transition ends, rather than retire it, and ShowScreen with the same screen and tag
// brings it back.
void CUIManager::HideScreen(CUIScreen& screen)
{
    for (CScreenData& entry : Screens)
        if (entry.Screen.Get() == &screen)
        {
            entry.Hidden = true;
            screen.Close();
            return;
        }
}

// Only starts the closing. Listeners hear of it now, but the entry remains listed until a later
// step of Update sees the transition finished. A screen that is not listed is ignored.
void CUIManager::CloseScreen(CUIScreen& screen)
{
    for (size_t i = 0; i < Screens.size(); ++i)
    {
        if (Screens[i].Screen.Get() != &screen)
            continue;
        // A listener may cause the entry to be dropped or moved, so both the screen and a copy of
        // its tag are kept for the rest of the call.
        CSmartPointer<CUIScreen> held(&screen);
        const CString tag = Screens[i].Tag;
        TellListeners([&](CUIEventListener& listener) { listener.OnUIScreenClosed(&screen, tag); });
        screen.Close();
        // The entry may have moved while the listeners were told.
        for (CScreenData& entry : Screens)
            if (entry.Screen.Get() == &screen)
            {
                // Without this, closing a screen that was hidden earlier would leave its entry
                // parked instead of retired.
                entry.Hidden = false;
                break;
            }
        return;
    }
}

// Also finds screens that are hidden or still closing, but not one that merely waits as Pending.
// Null means the tag is not listed.
CUIScreen* CUIManager::GetScreen(const CString& tag) const
{
    for (const CScreenData& entry : Screens)
        if (entry.Tag.length() == tag.length() && entry.Tag.compare(tag, false) == 0)
            return entry.Screen.Get();
    return nullptr;
}

// Active here means listed, so a hidden screen and one in its closing transition both count.
bool CUIManager::IsScreenActive(const CString& tag) const
{
    for (const CScreenData& entry : Screens)
        if (entry.Tag.length() == tag.length() && entry.Tag.compare(tag, false) == 0)
            return true;
    return false;
}

// The reference points into the list and holds only until the list changes; copy the tag before
// calling anything that may show or close screens, as CloseScreen does.
const CString& CUIManager::GetScreenTag(CUIScreen& screen) const
{
    for (const CScreenData& entry : Screens)
        if (entry.Screen.Get() == &screen)
            return entry.Tag;
    return CString::EmptyString;
}

int CUIManager::GetScreenSortOrder(const CUIScreen* screen) const
{
    for (const CScreenData& entry : Screens)
        if (entry.Screen.Get() == screen)
            return entry.SortOrder;
    return -1;
}

// This is the front of the list, the entry with the lowest order, whereas GetTopScreen searches
// from the other end.
CUIScreen* CUIManager::GetCurrentScreen() const
{
    return Screens.empty() ? nullptr : Screens.front().Screen.Get();
}

CUIScreen* CUIManager::GetTopScreen() const
{
    for (size_t i = Screens.size(); i-- > 0;)
        if (Screens[i].Screen)
            return Screens[i].Screen.Get();
    return nullptr;
}

// The search starts at the top, so when two screens have a widget of the same name the upper one's
// is returned. Hidden screens are searched too; entries marked Closed are not.
CUIWidget* CUIManager::GetWidget(const CString& name) const
{
    for (size_t i = Screens.size(); i-- > 0;)
    {
        const CScreenData& entry = Screens[i];
        if (!entry.Screen || entry.Closed)
            continue;
        if (CUIWidget* widget = entry.Screen->GetChildByName(name, true, false))
            return widget;
    }
    return nullptr;
}

// The point is given in cursor coordinates and converted for each screen separately. Results are
// handed on screen by screen from the top, and the vector is not cleared here.
void CUIManager::GetWidgetsAtPosition(const C2DVector& point, std::vector<CUIWidget*>& out) const
{
    for (size_t i = Screens.size(); i-- > 0;)
        if (CUIScreen* screen = Screens[i].Screen.Get())
            screen->GetWidgetsAtPosition(screen->TransformPointToUICordinates(point), out);
}

// The template's class is checked before anything is created, so a wrong template costs no
// instance. The new screen has no holder yet; the callers here pass it straight to ShowScreen,
// whose entry holds it.
CUIScreen* CUIManager::NewScreenFromTemplate(const CResourceObject_ObjectTemplate* screenTemplate,
                                             const CClass& screenClass)
{
    if (!screenTemplate || !screenTemplate->TemplateObject ||
        !screenTemplate->TemplateObject->GetClass().IsA(screenClass))
        return nullptr;
    CObjectBase* instance = screenTemplate->CreateObjectInstance(nullptr);
    auto* screen = dynamic_cast<CUIScreen*>(instance);
    if (!screen)
        delete instance;
    return screen;
}

// A widget removed twice must be listed once, or it would be looked at twice. The pointers are
// weak, so a widget that someone else frees in the meantime just leaves an empty slot.
void CUIManager::KeepRemovedWidget(CUIWidget& widget)
{
    for (const CWeakPointer<CUIWidget>& kept : RemovedWidgets)
        if (kept.Get() == &widget)
            return;
    RemovedWidgets.emplace_back(&widget);
}

// Update calls this only in its outermost run and before any screen is updated, so no widget is
// deleted while an Update further up the stack is still working on it.
void CUIManager::FreeRemovedWidgets()
{
    if (RemovedWidgets.empty())
        return;
    // Taken aside first: a destructor may remove (and hand over) further widgets, which wait for the next frame.
    RemovedScratch.swap(RemovedWidgets);
    for (CWeakPointer<CUIWidget>& slot : RemovedScratch)
    {
        CUIWidget* widget = slot.Get();
        // Gone already (freed by an owner, or with a widget freed before it in this walk), or added again.
        if (!widget || widget->IsListedByParent())
            continue;
        // Held by someone (a script that owns it): theirs to free; it is looked at again next frame.
        if (widget->HasOwners())
        {
            // Goes into RemovedWidgets, which is empty since the swap, and not into the scratch
            // list being walked.
            KeepRemovedWidget(*widget);
            continue;
        }
        slot = nullptr;
        delete widget;
    }
    // Left empty for the next swap, while the vector keeps its memory from frame to frame.
    RemovedScratch.clear();
}

// [SECTION] Frame

CSmartPointer<CUIScreen> CUIManager::HeldScreenAt(size_t index) const
{
    // The index is checked again because walks from the end can find the list shorter after a
    // callback. They get null then and go on to the next lower index.
    return index < Screens.size() ? Screens[index].Screen : CSmartPointer<CUIScreen>();
}

// When there is no application or no window, the result is false and the size is left untouched.
bool CUIManager::GetWindowSize(C2DVector& size)
{
    const QELApplication* application = QELApplication::GlobalApplication;
    CClientWindow* window = application ? application->Window.Get() : nullptr;
    if (!window)
        return false;
    const CWindowViewport rect = window->GetViewport();
    size = C2DVector(rect.Right - rect.Left, rect.Bottom - rect.Top);
    return true;
}

// The order of the steps matters. Closed screens are retired after the update that marks them and
// before render data is built, so a replacement appears in the same frame. The fade comes last,
// after the screens have added their output.
void CUIManager::Update(float dt)
{
    SCOPE_TIMER(L"CUIManager::Update");
    if (!Updating)
        FreeRemovedWidgets();
    // Update may be entered again from a callback. The earlier value is restored at the end, so an
    // inner run does not clear the flag while the outer one is still going.
    const bool nested = Updating;
    Updating = true;
    UpdatePointers();
    // Without a window (headless tests) there is no size to follow.
    C2DVector window;
    if (GetWindowSize(window))
        NoteWindowSize(window);
    UpdateScreenEntries(dt);
    RetireClosedEntries(dt);
    BuildRenderData();
    FullScreenImage->Update(dt);
    UpdateFade(dt);
    Updating = nested;
}

// Differences below 0.0001 on both axes count as no change, which spares the font caches from
// being emptied each frame. Returns true when the size was taken over.
bool CUIManager::NoteWindowSize(const C2DVector& size)
{
    if (std::fabs(size.X - LastWindowSize.X) < 0.0001f && std::fabs(size.Y - LastWindowSize.Y) < 0.0001f)
        return false;
    LastWindowSize = size;
    ClearFontCache();
    return true;
}

// Advances the transitions and updates each screen. Finished ones are only marked here; removing
// them is left to RetireClosedEntries, so this walk does not shift the list itself.
void CUIManager::UpdateScreenEntries(float dt)
{
    CGameComponent_PerformanceProfiler* profiler =
        CGameFramework::Game ? CGameFramework::Game->Profiler.Get() : nullptr;
    // By index, re-reading the length: a screen's update may show others. Each is held while it runs.
    for (size_t i = 0; i < Screens.size(); ++i)
    {
        CSmartPointer<CUIScreen> screen = Screens[i].Screen;
        if (!screen || Screens[i].Closed)
            continue;
        SCOPE_TIMER(L"CUIManager::Update::UpdateScreen");
        screen->UpdateTransitionState(dt);
        // The transition may have changed the list. If the screen is no longer at this index, the
        // flags read below would belong to another entry.
        if (i >= Screens.size() || Screens[i].Screen != screen)
            continue;
        if (screen->GetTransitionState() == EWidgetTransitionState_Closed)
        {
            // Its render data is no longer built: what it drew last must not stay up.
            if (!Screens[i].HiddenOut)
                screen->LeaveSceneGraph();
            // A hidden screen keeps its entry and goes on to the update below; it is only left out
            // of the render data. The flag also keeps LeaveSceneGraph from running again in later
            // frames.
            if (Screens[i].Hidden)
                Screens[i].HiddenOut = true;
            else
            {
                // Marked before OnClosed, so anything the screen calls from there already sees the
                // entry as closed. The list may have changed afterwards, hence the move to the
                // next index without touching the entry again.
                Screens[i].Closed = true;
                screen->OnClosed();
                continue;
            }
        }
        // Copied before the update, which may move the entry, so that each pause of the profiler
        // is matched by a resume. Pausing keeps the cost of debug screens out of the measurements.
        const bool debug = Screens[i].Debug;
        if (debug && profiler)
            profiler->PauseProfiling(true);
        screen->Update(dt);
        if (debug && profiler)
            profiler->PauseProfiling(false);
    }
}

// Walks backwards, so erasing an entry does not shift those still to be visited.
void CUIManager::RetireClosedEntries(float dt)
{
    for (size_t i = Screens.size(); i-- > 0;)
    {
        if (i >= Screens.size() || !Screens[i].Closed)
            continue;
        if (!Screens[i].Pending)
        {
            Screens.erase(Screens.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        CScreenData& entry = Screens[i];
        // The waiting screen takes over the entry with its tag, order and debug flag, so it
        // appears in the same place as the one before it.
        entry.Screen = entry.Pending;
        entry.Pending = nullptr;
        entry.Closed = false;
        // Showing the screen may change the list and leave the entry reference dangling; from here
        // on the held screen and the copied tag are used.
        CSmartPointer<CUIScreen> screen = entry.Screen;
        const CString tag = entry.Tag;
        ShowOnEntryGraph(*screen, entry.Debug);
        // UpdateScreenEntries has already run this frame, so the new screen gets its transition
        // step and update here before its render data is built.
        screen->UpdateTransitionState(dt);
        screen->Update(dt);
        NotifyListenersScreenShown(screen.Get(), tag);
    }
}

// Gives each drawn screen its own slice of depth, 0.3 thick, from the top screen down. Starting
// from -0.9, the topmost gets -0.6 to -0.3, the next -0.3 to 0.0, and so on. Hidden and closed
// entries use up no slice.
void CUIManager::BuildRenderData()
{
    C2DVector window;
    const bool hasWindow = GetWindowSize(window);
    float depth = -0.9f;
    for (size_t i = Screens.size(); i-- > 0;)
    {
        if (i >= Screens.size())
            continue;
        const CScreenData& entry = Screens[i];
        CSmartPointer<CUIScreen> screen = entry.Screen;
        if (!screen || entry.Closed || entry.HiddenOut)
            continue;
        SCOPE_TIMER(L"CUIManager::Update::RecursiveBuildRenderData");
        // Catches screens whose own resolution differs from the window's, which can happen even
        // when the window has not changed, for instance with a screen swapped in from Pending.
        if (hasWindow && (std::fabs(screen->GetRenderResolution().X - window.X) >= 0.0001f ||
                          std::fabs(screen->GetRenderResolution().Y - window.Y) >= 0.0001f))
        {
            screen->SetRenderResolution(window);
            ClearFontCache();
        }
        depth += 0.3f;
        CWidgetRenderSettings root;
        // The root box spans 0 to 1 on both axes, so widgets are laid out relative to the full
        // screen.
        root.Box = C3DBox(C3DVector(0.0f, 0.0f, depth), C3DVector(1.0f, 1.0f, depth + 0.3f));
        root.Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
        // The scratch list is shared by all screens; clearing it keeps one screen's clipping from
        // reaching the next.
        ClipScratch.clear();
        if (CGraphicsObject_PrimitiveListBase* list = screen->GetPrimitiveList())
            screen->RecursiveBuildRenderData(*list, root, ClipScratch);
    }
}

// Starts from the colour currently shown, so a fade begun in the middle of another continues
// without a jump. A time of practically zero sets the colour at once; the duration of 0 then makes
// UpdateFade skip its blend and the division in it.
void CUIManager::Fade(const CColor& colour, float seconds)
{
    FadeStart = FadeColor;
    FadeTarget = colour;
    FadeElapsed = 0.0f;
    if (std::fabs(seconds) < 1e-8f)
    {
        FadeColor = colour;
        FadeDuration = 0.0f;
    }
    else
        FadeDuration = seconds;
}

void CUIManager::UpdateFade(float dt)
{
    FadeElapsed += dt;
    if (FadeDuration > 0.0f)
    {
        // The share of the fade that has passed, held between 0 and 1. For a fade of 2 seconds
        // from alpha 0 to 1, after 0.5 seconds t is 0.25 and so is alpha. After the end t stays 1
        // and the colour rests on the target.
        const float t = std::min(std::max(FadeElapsed / FadeDuration, 0.0f), 1.0f);
        auto blend = [t](float from, float to) { return from + (to - from) * t; };
        FadeColor = CColor(blend(FadeStart.r, FadeTarget.r), blend(FadeStart.g, FadeTarget.g),
                           blend(FadeStart.b, FadeTarget.b), blend(FadeStart.a, FadeTarget.a));
    }
    if (!UIPrimitiveList)
        return;
    // Made once, on the first frame that has a default material; until then each frame tries
    // again.
    if (!FadeMaterial)
    {
        const CResourceObject_Material* defaults = CSceneGraph::GetDefaultMaterial();
        if (!defaults)
            return;
        // A copy is changed here, because the default material is shared with other users.
        auto* material = new CResourceObject_Material(*defaults);
        FadeMaterial = material;
        material->SetShaderResource(LoadResource<CResourceObject_Shader>("resources/Shaders/Default_Unlit_FogOff.shd",
                                                                         Class_CResourceObject_Shader),
                                    0);
        material->SetTexture(LoadResource<CResourceObject_Texture>(WhiteTextureFile, Class_CResourceObject_Texture), 0,
                             0);
        material->EnableAlphaBlend(true, 0);
    }
    // A fully transparent fade adds no quad.
    if (FadeColor.a <= 0.0f)
        return;
    // The quad covers the whole 0 to 1 area and lies before the -0.6 at which the topmost screen's
    // slice begins, so the fade covers the screens too.
    const float z = -0.99f;
    const CColor& c = FadeColor;
    const CQuadPrimitive quad(C3DVector(0, 0, z), C3DVector(0, 1, z), C3DVector(1, 1, z), C3DVector(1, 0, z), c, c, c,
                              c, C2DVector(0, 0), C2DVector(0, 1), C2DVector(1, 1), C2DVector(1, 0));
    UIPrimitiveList->AddQuadPrimitive(quad, *FadeMaterial);
}

// [SECTION] Scripts

void CUIManager::RegisterScriptFunctions(void*, CScript* script) const
{
    if (!script)
        return;
    script->Register(UILuaFunctions);
    script->RegisterScriptObjectMethods(UILuaMethods);
}

void CUIManager::RegisterScriptGlobals(void*, CScript*) const
{
}

// Connects the list made in the constructor to the UI scene graph, which makes the fade quad and
// anything else put in the list part of that graph.
void CUIManager::PostWorldActivate(CWorld& world)
{
    CGameComponent::PostWorldActivate(world);
    if (UIPrimitiveList)
        UISceneGraph->AddGraphicsObject(*UIPrimitiveList);
}

// [SECTION] Listeners

template <typename F>
void CUIManager::TellListeners(F fn)
{
    // By index, re-reading the length: a listener may register or unregister listeners (itself too); the one that
    // moves into a freed place misses this call.
    for (size_t i = 0; i < Listeners.size(); ++i)
        if (CUIEventListener* listener = Listeners[i])
            fn(*listener);
}

// A listener registered twice is kept once, so it hears each event a single time.
void CUIManager::RegisterUIEventListener(CUIEventListener& listener)
{
    if (std::find(Listeners.begin(), Listeners.end(), &listener) == Listeners.end())
        Listeners.push_back(&listener);
}

// May be called from inside a notification, as TellListeners checks the length at every step. An
// unknown listener is ignored.
void CUIManager::UnregisterUIEventListener(CUIEventListener& listener)
{
    auto found = std::find(Listeners.begin(), Listeners.end(), &listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

void CUIManager::NotifyListenersScreenShown(CUIScreen* screen, const CString& tag)
{
    TellListeners([&](CUIEventListener& listener) { listener.OnUIScreenShown(screen, tag); });
}

void CUIManager::NotifyListenersMouseDown(CUIWidget* widget, const CUIMouseEvent& event)
{
    TellListeners([&](CUIEventListener& listener) { listener.OnUIMouseDown(event, widget); });
}

void CUIManager::NotifyListenersMouseUp(CUIWidget* widget, const CUIMouseEvent& event)
{
    TellListeners([&](CUIEventListener& listener) { listener.OnUIMouseUp(event, widget); });
}

// The platform is asked first, so listeners hear of the keyboard after the request has been made.
void CUIManager::BeginTextInput()
{
    CPlatformInput::BeginTextInput();
    TellListeners([](CUIEventListener& listener) { listener.OnUIVirtualKeyboardShown(); });
}

void CUIManager::EndTextInput()
{
    CPlatformInput::EndTextInput();
    TellListeners([](CUIEventListener& listener) { listener.OnUIVirtualKeyboardHidden(); });
}

// Passing null takes the focus away. FocusWidget changes only after both callbacks, so during them
// it still refers to the old widget.
void CUIManager::SwitchWidgetFocus(CUIWidget* widget)
{
    if (FocusWidget.Get() == widget)
        return;
    // Held weakly because OnLostFocus may destroy the widget that is to gain focus; the focus then
    // ends up empty.
    CWeakPointer<CUIWidget> next(widget);
    if (CUIWidget* old = FocusWidget.Get())
        old->OnLostFocus();
    if (next)
        next->OnGainedFocus();
    FocusWidget = next.Get();
}

// [SECTION] Input routing

namespace
{
C2DVector CursorOf(int pointer)
{
    CGameFramework* game = CGameFramework::Game.Get();
    return game ? game->GetCursorPos(static_cast<unsigned int>(pointer)) : C2DVector();
}

// The next widget up the parent chain; null at the root.
CUIWidget* ParentOf(const CUIWidget& widget)
{
    // A widget that names itself as its parent counts as the root. Without the check, walks up the
    // chain would not end there.
    CUIWidget* parent = widget.GetParent();
    return parent != &widget ? parent : nullptr;
}

// Applies to presses only. RoutePointer's release branch asks for WantsInput alone, so a widget
// disabled between press and release can still get its OnMouseUp.
bool TakesPress(CUIWidget& widget)
{
    return widget.GetTransitionState() == EWidgetTransitionState_Shown && widget.IsEnabled() && widget.WantsInput();
}
} // namespace

CUIWidget* CUIManager::GetCapturedWidget(int pointer) const
{
    return pointer >= 0 && pointer < NumPointers ? Captured[pointer].Get() : nullptr;
}

// Pointer buttons go to the widgets under the pointer, other keys to the focused widget, and what
// neither takes is tried as a button shortcut. Returns true when something took the event.
bool CUIManager::OnInputEvent(const CInputEvent& event)
{
    if (Screens.empty())
        return false;
    const int value = static_cast<int>(event.Value);
    const int firstPointer = EGameInputControl_Key_Mouse1_Left;
    // The codes form three consecutive runs of NumPointers values each, starting at the left mouse
    // button. The remainder below gives the pointer: offsets 1 and NumPointers + 1 both belong to
    // pointer 1.
    const bool pointerButton = value >= firstPointer && value < firstPointer + 3 * NumPointers;
    if (pointerButton)
    {
        // RoutePointer reads the control without checking it, so an event without one goes
        // straight to the shortcuts.
        if (event.Control && RoutePointer(event, (value - firstPointer) % NumPointers))
            return true;
        return RouteShortcut(event);
    }
    switch (value)
    {
    case EGameInputControl_Key_E:
    case EGameInputControl_Key_R:
    case EGameInputControl_Key_F3:
    case EGameInputControl_Key_F4:
    case EGameInputControl_Key_F5:
    case EGameInputControl_Key_F6:
    case EGameInputControl_Key_F7:
    case EGameInputControl_Key_F8:
    case EGameInputControl_Key_F9:
    case EGameInputControl_Key_F10:
    case EGameInputControl_Key_BackTick:
        // These keys are not offered to the focused widget, but a screen may still use them as
        // shortcuts.
        HandleDebugKey(event);
        return RouteShortcut(event);
    default:
        break;
    }
    if (CWeakPointer<CUIWidget> focus = FocusWidget.Get())
        if (focus->OnUIInput(event))
            return true;
    return RouteShortcut(event);
}

// Flags flip on the press, while the two keys that open screens act on the release.
void CUIManager::HandleDebugKey(const CInputEvent& event)
{
    const CInputControlBase* control = event.Control;
    if (!control)
        return;
    const bool pressed = control->GetKeyPressed();
    const bool released = control->GetKeyReleased();
    switch (static_cast<int>(event.Value))
    {
    case EGameInputControl_Key_F3:
        if (pressed)
        {
            ClearUIView = !ClearUIView;
            CGameFramework* game = CGameFramework::Game.Get();
            // Only the lowest bit of the viewport's flags follows the toggle; the others are kept.
            // Without a "uiview" viewport just the remembered state flips.
            if (CViewport* view = game && game->ViewManager ? game->ViewManager->GetViewportByName("uiview") : nullptr)
                view->ClearFlags = ClearUIView ? (view->ClearFlags | 1u) : (view->ClearFlags & ~1u);
        }
        break;
    case EGameInputControl_Key_F4:
        if (pressed)
        {
            ShowFrameRate = !ShowFrameRate;
            if (CGameFramework::Game)
                CGameFramework::Game->ShowFrameStats = ShowFrameRate;
        }
        break;
    case EGameInputControl_Key_F5:
        if (released)
            ShowDebugScreen("resources/basic/ui/profilerscreen.obx", "profilerscreen", true, true);
        break;
    case EGameInputControl_Key_F6:
        if (pressed)
            GDrawDebugLines = !GDrawDebugLines;
        break;
    case EGameInputControl_Key_F7:
        if (pressed)
            GDebugRenderPathData = !GDebugRenderPathData;
        break;
    case EGameInputControl_Key_F8:
        if (pressed)
            GAIBrainDrawDebugInfo = !GAIBrainDrawDebugInfo;
        break;
    case EGameInputControl_Key_F9:
        if (pressed)
            GDebugPerception = !GDebugPerception;
        break;
    case EGameInputControl_Key_F10:
        if (pressed)
            GDrawDebugCollisions = !GDrawDebugCollisions;
        break;
    case EGameInputControl_Key_BackTick:
        if (released)
            ShowDebugScreen("resources/basic/ui/commandscreen.obx", "commandscreen", false, false);
        break;
    default:
        break;
    }
}

// With toggle set, a listed screen is closed instead of a second one being opened. Without it, a
// new instance is made each time, and if the tag is already listed ShowScreen queues it. The order
// of 1000 puts debug screens above the default of 100.
void CUIManager::ShowDebugScreen(const char* file, const CString& tag, bool debug, bool toggle)
{
    if (toggle)
        if (CUIScreen* listed = GetScreen(tag))
        {
            CloseScreen(*listed);
            return;
        }
    auto* found = LoadResource<CResourceObject_ObjectTemplate>(file, Class_CResourceObject_ObjectTemplate);
    if (CUIScreen* screen = NewScreenFromTemplate(found, Class_CUIScreen))
        ShowScreen(*screen, tag, 1000, debug);
}

// Turns a key press into a full click on the first button, from the top screen down, that has the
// key as its shortcut. The release of the key is not taken. A screen that blocks input ends the
// search, so shortcuts of screens below it do nothing.
bool CUIManager::RouteShortcut(const CInputEvent& event)
{
    const CInputControlBase* control = event.Control;
    for (size_t i = Screens.size(); i-- > 0;)
    {
        CSmartPointer<CUIScreen> screen = HeldScreenAt(i);
        if (!screen)
            continue;
        CWeakPointer<CUIWidget> shortcut(screen->GetButtonShortcut(event.Value));
        auto* button = dynamic_cast<CUIButton*>(shortcut.Get());
        if (button && control && control->GetKeyPressed())
        {
            // The button gets the position of pointer 0 for both coordinates, wherever the button
            // itself lies.
            const C2DVector cursor = CursorOf(0);
            const CUIMouseEvent mouse(cursor, cursor, event, 0);
            button->OnMouseDown(mouse);
            // Each callback may destroy the button, so the weak pointer is checked before every
            // further use.
            if (shortcut)
                NotifyListenersMouseDown(button, mouse);
            if (shortcut)
                button->OnMouseUp(mouse);
            if (shortcut)
                NotifyListenersMouseUp(button, mouse);
            return true;
        }
        if (screen->BlocksInput)
            return false;
    }
    return false;
}

// Needs an event with a control and a pointer below NumPointers. A press is offered to the widget
// hit and then up its parents; the one that takes it is captured, and the release is judged
// against that capture.
bool CUIManager::RoutePointer(const CInputEvent& event, int pointer)
{
    const bool pressed = event.Control->GetKeyPressed();
    const bool released = event.Control->GetKeyReleased();
    const C2DVector cursor = CursorOf(pointer);
    bool consumed = false;
    // From the topmost screen down, by index: widgets may show or close screens as they take the event, and each
    // screen is held while it is looked at.
    for (size_t i = Screens.size(); i-- > 0 && !consumed;)
    {
        CSmartPointer<CUIScreen> screen = HeldScreenAt(i);
        if (!screen)
            continue;
        // Carries the position in this screen's UI coordinates along with the raw cursor, as each
        // screen may convert it differently.
        const CUIMouseEvent mouse(screen->TransformPointToUICordinates(cursor), cursor, event, pointer);
        CWeakPointer<CUIWidget> hit(screen->GetWidgetAtPosition(mouse.Position, true));
        if (pressed)
        {
            for (CWeakPointer<CUIWidget> widget = hit; widget && !consumed;)
            {
                // OnMouseDown may destroy the widget. The press then still counts as taken, but
                // nothing is captured, focused or reported.
                if (TakesPress(*widget) && widget->OnMouseDown(mouse))
                {
                    consumed = true;
                    if (!widget)
                        break;
                    Captured[pointer] = widget.Get();
                    if (widget->WantsFocus())
                        SwitchWidgetFocus(widget.Get());
                    NotifyListenersMouseDown(widget.Get(), mouse);
                }
                else if (widget)
                    widget = ParentOf(*widget);
            }
            // Taken in the coordinates of the screen just looked at, so after a taken press it is
            // the starting point from which UpdatePointers measures the drag.
            PressPosition[pointer] = mouse.Position;
        }
        else if (released)
        {
            // Finds the nearest widget at or above the hit that wants input, so releasing over a
            // button's label counts as releasing over the button.
            CUIWidget* taker = hit.Get();
            while (taker && !taker->WantsInput())
                taker = ParentOf(*taker);
            CWeakPointer<CUIWidget> captured(Captured[pointer].Get());
            // The captured widget gets its release if the pointer is still over it, or wherever
            // the pointer is once it has been dragged.
            if (captured && (captured.Get() == taker || captured->DraggedSinceDown))
            {
                // The capture ends before the callback, so a handler that asks for the captured
                // widget no longer finds itself.
                Captured[pointer] = nullptr;
                captured->OnMouseUp(mouse);
                if (captured)
                    NotifyListenersMouseUp(captured.Get(), mouse);
                consumed = true;
            }
            else if (taker)
            {
                // Released over a different widget: the captured one hears only that the pointer
                // left, so no click results, and the event is still used up.
                Captured[pointer] = nullptr;
                if (captured)
                    captured->OnMouseExit(
                        CUIMouseEvent(screen->TransformPointToUICordinates(cursor), cursor, event, pointer));
                consumed = true;
            }
        }
        if (!consumed && screen->BlocksInput)
            break;
    }
    if (consumed)
        return true;
    // The release met no widget that wants input. The captured one is told the pointer left, with
    // the raw cursor as both positions because no single screen applies.
    if (released && Captured[pointer])
    {
        CWeakPointer<CUIWidget> captured(Captured[pointer].Get());
        Captured[pointer] = nullptr;
        captured->OnMouseExit(CUIMouseEvent(cursor, cursor, event, pointer));
    }
    return false;
}

// Runs once per frame for each pointer, since dragging depends on where the pointer is and not on
// an input event. Pointers that hold no draggable widget are passed to SlideIn.
void CUIManager::UpdatePointers()
{
    for (int pointer = 0; pointer < NumPointers; ++pointer)
    {
        CWeakPointer<CUIWidget> widget(Captured[pointer].Get());
        if (!widget || !widget->Draggable)
        {
            SlideIn(pointer);
            continue;
        }
        CUIScreen* screen = widget->GetScreen();
        if (!screen)
            continue;
        const C2DVector cursor = CursorOf(pointer);
        const C2DVector position = screen->TransformPointToUICordinates(cursor);
        // A drag starts once the pointer moved past the widget's threshold in pixels, then follows every pixel.
        C2DVector threshold = screen->GetUIUnitsPerRenderPixel();
        if (!widget->DraggedSinceDown)
        {
            // Scales one pixel's worth of UI units by the widget's own factor. With 0.001 units
            // per pixel and a factor of 10, the pointer must move more than 0.01 to start; once
            // DraggedSinceDown is set, more than 0.001 is enough.
            const C2DVector factor = widget->DragThreshold();
            threshold = C2DVector(threshold.X * factor.X, threshold.Y * factor.Y);
        }
        const C2DVector moved = position - PressPosition[pointer];
        // Passing the threshold on one axis is enough. Smaller moves leave PressPosition alone, so
        // slow movement adds up until it counts.
        if (!(std::fabs(moved.X) > threshold.X || std::fabs(moved.Y) > threshold.Y))
            continue;
        PressPosition[pointer] = position;
        // No input event stands behind a drag, so handlers receive one whose control is null.
        const CInputEvent none(nullptr, static_cast<EGameInputControl>(EGameInputControl_Key_Mouse1_Left + pointer));
        const CUIMouseEvent mouse(position, cursor, none, pointer);
        widget->OnMouseDrag(mouse);
        if (widget)
        {
            CUIWidget* dragged = widget.Get();
            TellListeners([&](CUIEventListener& listener) { listener.OnUIMouseDrag(mouse, dragged); });
        }
    }
}

// Lets a pointer that is already held down press a widget it moves onto, provided the widget
// allows it through CanDragInto. Unlike a press in RoutePointer, this moves no focus and tells no
// listeners.
void CUIManager::SlideIn(int pointer)
{
    const auto value = static_cast<EGameInputControl>(EGameInputControl_Key_Mouse1_Left + pointer);
    CInputControlBase* control = CGameInput::InputManager.GetControlMap().GetControl(value);
    if (!control || !control->GetHeld() || Screens.empty())
        return;
    const C2DVector cursor = CursorOf(pointer);
    const CInputEvent held(control, value);
    for (size_t i = Screens.size(); i-- > 0;)
    {
        CSmartPointer<CUIScreen> screen = HeldScreenAt(i);
        if (!screen)
            continue;
        const CUIMouseEvent mouse(screen->TransformPointToUICordinates(cursor), cursor, held, pointer);
        for (CWeakPointer<CUIWidget> widget(screen->GetWidgetAtPosition(mouse.Position, true)); widget;)
        {
            // OnMouseDown is tested last because it acts on the widget; the checks before it have
            // to pass first.
            if (TakesPress(*widget) && widget->CanDragInto() && widget->OnMouseDown(mouse))
            {
                if (widget)
                    Captured[pointer] = widget.Get();
                PressPosition[pointer] = mouse.Position;
                return;
            }
            // OnMouseDown can refuse the press and still destroy the widget, which leaves no
            // parent to go on to.
            if (!widget)
                break;
            widget = ParentOf(*widget);
        }
        // As with ordinary presses, a blocking screen keeps the pointer from the screens below it.
        if (screen->BlocksInput)
            return;
    }
}
