/*
 * Runs a level change as a state machine stepped by Update, while a loader thread does the
 * blocking work. The order is NotStarted, Loading, Loaded, Synchronising, FadingOut, Finishing,
 * and one Update handles one state, so each step takes at least a frame. Load publishes Loaded,
 * and the other transitions belong to Update. Finishing activates the world and closes the screen,
 * and OnClosed then brings up the destination. ReadFromXML has to be done before the loader is
 * resumed, because Load reads the paths and requests without a lock.
 */
#include "framework/UI/UILoadingScreen.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/UI/UIManager.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/PropertyUtil.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/threads/Thread.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUILoadingScreen, &Class_CUIScreen, return new CUILoadingScreen(CString("scene"));)

namespace
{
// Paths of different length differ; otherwise a-z folded to A-Z.
bool SamePathIgnoringCase(const CString& a, const CString& b)
{
    if (a.length() != b.length())
        return false;
    // Characters outside a-z are compared as they stand, so accented letters differing only in
    // case count as different.
    for (unsigned int i = 0; i < a.length(); ++i)
    {
        char x = a.c_str()[i], y = b.c_str()[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

CUILoadingScreen::CUILoadingScreen(const CString& widgetName) : CUIScreen(widgetName)
{
    ReceivesInput = true;
}

CUILoadingScreen::~CUILoadingScreen()
{
    // The loader uses this screen's fields until its pass ends: it is stopped and waited for before they go, and before
    // the thread object goes, so the thread has told the thread manager it ended. A loader never resumed is resumed
    // with the exit request already made: it ends without loading.
    Cancelled = true;
    if (CThread* thread = LoaderThread.Get())
    {
        thread->Exit();
        // A thread in this state was created but not resumed, because Update leaves NotStarted
        // just before it calls Resume. Waiting for a thread that never runs would not end.
        if (State.load() == LoadState_NotStarted)
            thread->Resume();
        thread->WaitForExit();
    }
    LoaderThread = nullptr;
}

void CUILoadingScreen::ReadFromXML(const CXmlElement& element)
{
    CUIScreen::ReadFromXML(element);
    // A missing attribute keeps the field's present value here, as with fade and skip_on_touch,
    // whereas a missing WorldFileProperty resets that name to empty.
    MinDuration = static_cast<float>(element.getDoubleAttribute("MinDuration", MinDuration));
    FadeEnabled = element.getBoolAttribute("fade", FadeEnabled);
    WorldFileProperty = element.getStringAttribute("WorldFileProperty", CString::EmptyString);
    SkipOnTouch = element.getBoolAttribute("skip_on_touch", SkipOnTouch);

    CProperty* property = nullptr;
    if (!WorldFileProperty.empty() && CGameFramework::Game)
        property = CGameFramework::Game->GetGameProperties().GetProperty(WorldFileProperty, PropertyType_String);
    const CString worldFile = element.getStringAttribute("WorldFile", CString::EmptyString);
    // The game property wins over the WorldFile attribute, so the level can be chosen at run time.
    // The cast relies on GetProperty having been asked for a string property. With neither source,
    // WorldFile stays as it was.
    if (property)
        WorldFile = CFile(static_cast<CProperty_String*>(property)->GetValue());
    else if (!worldFile.empty())
        WorldFile = CFile(worldFile);

    // Emptied first, so reading the element again does not double the requests.
    Requests.clear();
    CClassManager* classes = CClass::GetClassManager();
    for (int i = 0; i < element.getNumChildElements(); ++i)
    {
        const CXmlElement* child = element.getChildElement(i);
        if (!child)
            continue;
        if (child->getTagName() == "DestinationScreen")
        {
            DestinationResource = child->getStringAttribute("resource", CString::EmptyString);
            DestinationTag = child->getStringAttribute("tag", CString::EmptyString);
            Reload = child->getBoolAttribute("reload", Reload);
        }
        else if (child->getTagName() == "Load")
        {
            const CClass* record =
                classes ? classes->FindClass(child->getStringAttribute("class", CString::EmptyString), nullptr) : nullptr;
            // A request with an unknown class is dropped. Load and WriteToXML dereference
            // ResourceClass without a test and depend on this.
            if (!record)
                continue;
            CResourceRequest request;
            request.ResourceFile = CFile(child->getStringAttribute("resource", CString::EmptyString));
            request.ResourceClass = record;
            request.Cache = child->getBoolAttribute("cache_me", false);
            Requests.push_back(request);
        }
    }
}

void CUILoadingScreen::WriteToXML(CXmlElement& element, bool full) const
{
    CUIScreen::WriteToXML(element, full);
    element.setAttribute(CString("WorldFileProperty"), WorldFileProperty);
    // Holds the resolved path, even when it came from the property. On reading back, the property
    // takes precedence again if it exists, and this path is the fallback.
    element.setAttribute(CString("WorldFile"), WorldFile);
    element.setAttribute(CString("MinDuration"), MinDuration);
    element.setAttribute(CString("fade"), FadeEnabled);
    element.setAttribute(CString("skip_on_touch"), SkipOnTouch);
    auto* destination = new CXmlElement(CString("DestinationScreen"));
    destination->setAttribute(CString("resource"), DestinationResource);
    destination->setAttribute(CString("tag"), DestinationTag);
    destination->setAttribute(CString("reload"), Reload);
    element.addChildElement(destination);
    for (const CResourceRequest& request : Requests)
    {
        auto* load = new CXmlElement(CString("Load"));
        load->setAttribute(CString("class"), request.ResourceClass->GetName());
        load->setAttribute(CString("resource"), request.ResourceFile);
        load->setAttribute(CString("cache_me"), request.Cache);
        element.addChildElement(load);
    }
}

// Entry point of the loader thread. The pointer is the screen given to CreateThread, which must
// stay alive until Load has returned; the destructor's wait ensures that.
unsigned long CUILoadingScreen::LoadThreadUpdateFunction(CThread& thread, void* screen)
{
    static_cast<CUILoadingScreen*>(screen)->Load();
    thread.Exit();
    return 0;
}

void CUILoadingScreen::Load()
{
    CWorld* world = nullptr;
    // The NonExistant path stands for no level: world stays null and Finishing activates nothing,
    // so the screen can also serve to load resources alone.
    if (!SamePathIgnoringCase(WorldFile.GetFullPathName(), CFile::NonExistant.GetFullPathName()))
        if (CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find())
            world = manager->GetWorld(WorldFile, true);

    CUIManager* ui = CGameFramework::StaticGetUIManager();
    for (const CResourceRequest& request : Requests)
    {
        // Checked between requests, so a screen being destroyed waits for the item in hand but not
        // for the rest of the list.
        if (Cancelled)
            break;
        CResourceObject* resource =
            CResourceObject::ResourceManager.GetResource(request.ResourceFile, *request.ResourceClass, true);
        // A failed load is logged and the pass goes on, so a missing resource does not keep the
        // screen from reaching Loaded.
        if (!resource)
            CLogOutput::OutputString(CString("Loading screen failed to load resource: ") +
                                     request.ResourceFile.GetFullPathName() + "\n");
        if (request.Cache && ui)
            ui->AddCachedResource(resource);
    }

    // Held by a local until the pass is complete, so a cancelled pass lets go of the new screen on
    // return.
    CSmartPointer<CUIScreen> destination;
    if (!DestinationResource.empty() && !Cancelled)
    {
        const CString path = CPropertyUtil::ProcessMacros(DestinationResource);
        auto* screenTemplate = dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
            CFile(path), Class_CResourceObject_ObjectTemplate, true));
        destination = CUIManager::NewScreenFromTemplate(screenTemplate, Class_CUIScreen);
    }

    // The state stays at Loading here. Only the destructor sets Cancelled, so no later Update is
    // left waiting for Loaded.
    if (Cancelled)
        return;
    World = world;
    DestinationScreen = destination;
    // Published last: the main thread reads the world and the destination only after it has seen Loaded.
    State.store(LoadState_Loaded);
}

void CUILoadingScreen::Update(float dt)
{
    CUIScreen::Update(dt);
    // Time spent in the show transition does not count towards MinDuration, and loading does not
    // begin before the screen is fully shown.
    if (GetTransitionState() != EWidgetTransitionState_Shown)
        return;
    Elapsed += dt;

    static const CIndexedString LevelLoaded(CString("levelloaded"), CIndexedString::NoNumber);
    static const CIndexedString ServerLevelLoaded(CString("serverlevelloaded"), CIndexedString::NoNumber);
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    const int role = network ? network->GetNetworkMode() : CGameComponent_Network::NetworkMode_None;
    // With no network the role is None, so client or host being true implies a network object. The
    // cases below use it without a test for that reason.
    const bool client = role == CGameComponent_Network::NetworkMode_Client;
    const bool host = role == CGameComponent_Network::NetworkMode_Host;

    // The numeric values do not follow the running order: Synchronising is 5 but comes between
    // Loaded, 2, and FadingOut, 3. Compare states for equality, not by size.
    switch (State.load())
    {
    case LoadState_NotStarted:
        // Starting takes two updates: the first creates the thread, the next one resumes it.
        // Without a game object no thread is made and the state does not advance.
        if (!LoaderThread)
        {
            if (CGameFramework::Game)
                LoaderThread = CGameFramework::Game->ThreadManager.CreateThread(CString("loadingscreen"),
                                                                                LoadThreadUpdateFunction, this);
        }
        else
        {
            // Loading is set before Resume: the loader may publish Loaded at once.
            State.store(LoadState_Loading);
            // Cleared before loading, so a true left from an earlier level is not taken for this
            // one.
            if (client)
                network->SetNetworkVariable(LevelLoaded, false);
            LoaderThread->Resume();
            // A run whose game time is fixed takes the load within this frame, on the loader all the same: the frame
            // in which the level arrives, and the order of what the loader and the game log, do not depend on how fast
            // the thread was.
            if (QELApplication::GlobalApplication && QELApplication::GlobalApplication->FixedFrameTime > 0.0f)
                while (State.load() == LoadState_Loading && !LoaderThread->HasExited())
                    CPlatformServices::Sleep(1);
        }
        break;
    case LoadState_Loading:
        break;
    case LoadState_Loaded:
        // Elapsed includes the loading time: with MinDuration 3, a load of 5 seconds moves on at
        // the first update that sees Loaded, and one of 1 second waits about 2 more. A touch
        // during loading is remembered and cuts only this wait.
        if (Elapsed > MinDuration || SkipRequested)
        {
            State.store(LoadState_Synchronising);
            if (client)
            {
                // The host makes the level current as soon as it hears this, and replicates into it at once.
                network->HoldWorldMessages();
                HoldsWorldMessages = true;
                network->SetNetworkVariable(LevelLoaded, true);
            }
        }
        break;
    case LoadState_Synchronising:
    {
        // Client and host wait for each other. The host holds until LevelLoaded is synced as true
        // from the clients, then sets ServerLevelLoaded, which is what a client waits for. Without
        // a network, ready stays true and the step passes at once.
        bool ready = true;
        if (host)
        {
            ready = network->GetNetworkClientVariableSynced(LevelLoaded, true);
            if (ready)
                network->SetNetworkVariable(ServerLevelLoaded, true);
        }
        else if (client)
            ready = network->GetNetworkServerBoolVariable(ServerLevelLoaded);
        if (!ready)
            break;
        if (FadeEnabled)
            if (CUIManager* ui = CGameFramework::StaticGetUIManager())
                ui->Fade(CColor(0.0f, 0.0f, 0.0f, 1.0f), FadeTime);
        // The same timer now measures the fade, so it restarts from zero. With FadeTime at 2,
        // FadingOut ends on the first update that brings it above 2.
        Elapsed = 0.0f;
        State.store(LoadState_FadingOut);
        break;
    }
    case LoadState_FadingOut:
        if (!FadeEnabled || Elapsed > FadeTime)
        {
            State.store(LoadState_Finishing);
            Elapsed = 0.0f;
        }
        break;
    case LoadState_Finishing:
        // Elapsed was zeroed on entering this state and dt is added before the switch, so a frame
        // of 0.016 passes on the next update, while one with no time step waits.
        if (Elapsed > 0.0001f)
        {
            // The order matters: the world becomes current before the held messages are let
            // through, so they meet the level they belong to. Closing comes last. The world is
            // held weakly and is skipped if it has gone.
            if (CWorld* world = World.Get())
                if (CGameFramework::Game)
                    CGameFramework::Game->ActivateWorld(world);
            ReleaseWorldMessages();
            if (CUIManager* ui = CGameFramework::StaticGetUIManager())
                ui->CloseScreen(*this);
        }
        break;
    default:
        break;
    }
}

bool CUILoadingScreen::OnMouseDown(const CUIMouseEvent& event)
{
    CUIScreen::OnMouseDown(event);
    if (!SkipOnTouch)
        return false;
    // Only noted here; Update acts on it once the state is Loaded.
    SkipRequested = true;
    return true;
}

bool CUILoadingScreen::WantsInput() const
{
    // A screen that a touch cannot skip asks for no input, even though ReceivesInput is set in the
    // constructor.
    return ReceivesInput && SkipOnTouch;
}

void CUILoadingScreen::ReleaseWorldMessages()
{
    // Reached from both Finishing and OnClosed. The flag makes the second call do nothing, so one
    // hold is matched by one release.
    if (!HoldsWorldMessages)
        return;
    HoldsWorldMessages = false;
    if (CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem())
        network->ReleaseWorldMessages();
}

void CUILoadingScreen::OnClosed()
{
    // Closed before its level was made current: what the host sent is not kept back for ever.
    ReleaseWorldMessages();
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
        return;
    // Moved into a local and cleared from the member, so the closed screen does not keep its
    // successor alive and a repeated call would not show it twice.
    CSmartPointer<CUIScreen> destination = DestinationScreen;
    DestinationScreen = nullptr;
    if (destination)
        ui->ShowScreen(*destination, DestinationTag, -1, false);
    // Alpha 0 undoes the fade to black begun in Synchronising. It does not depend on a
    // destination, so the black is lifted even when no screen follows.
    if (FadeEnabled)
        ui->Fade(CColor(0.0f, 0.0f, 0.0f, 0.0f), FadeTime);
}
