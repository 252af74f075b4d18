#include "framework/game/GameFramework.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderTarget.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/components/GameComponents/GameComponent_AnimationSystem.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_Script.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Crc.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ObjectReferenceStack.h"
#include "framework/core/MemoryManager.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFrameworkView.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/input/GameInput.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/physics/GameComponent_PhysicsSystem_Simple.h"
#include "framework/threads/Thread.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/AppScriptRegisterer.h"
#include "framework/game/Application.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/FileReaders/FileReader_PNG.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <strings.h>

// [SECTION] Globals
// [SECTION] Construction and teardown
// [SECTION] Start-up and world activation
// [SECTION] Game description (.gml)
// [SECTION] Components and fan-outs
// [SECTION] Scene-graph lookup and game views
// [SECTION] Frame
// [SECTION] Screen capture

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Globals
// ---------------------------------------------------------------------------------------------------------------------
#include "framework/core/World.h"

CSmartPointer<CGameFramework> CGameFramework::Game;
CGameFramework::CSceneGraphLookup CGameFramework::SceneGraphManager;
CThreadCriticalSection ScreenCaptureCritSec;
std::atomic<int> GRenderedFrameCount{0};
bool GRenderHack = false;

namespace
{
const char* const SourceFile = "library/src/framework/game/GameFramework";
const wchar_t* const SourceFileW = L"library/src/framework/game/GameFramework";

// The writer is asked to stop through its record rather than CThread::Exit, so that it only ends once the queue is
// empty: the thread loop leaves as soon as an exit request is seen, whatever is still queued.
const float CaptureInterval = 1.0f / 15.0f;
const unsigned int CaptureQueueReserve = 900;
} // namespace

struct CGameFramework::CCaptureWriterData
{
    int NextFrame = 0;
    std::vector<std::unique_ptr<CCapturedFrame>>* Queue = nullptr;
    std::atomic<bool> StopRequested{false};
};

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Construction and teardown
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Views may add or remove views while they are told: walk a copy.
template <class Call>
void ForEachView(const std::set<CGameFrameworkView*>& views, int line, Call call)
{
    for (CGameFrameworkView* view : std::set<CGameFrameworkView*>(views))
    {
        RQWarning(view != nullptr, "view", SourceFile, line, "view");
        if (view)
            call(*view);
    }
}
} // namespace

namespace
{
template <class T>
T* AddBuiltInComponent(CGameFramework& framework, const char* name)
{
    T* component = new T(CIndexedString(name, CIndexedString::NoNumber));
    framework.AddGameComponent(*component, CGameComponent::eScopeGame);
    return component;
}
} // namespace

namespace
{
void ReleaseGameAtExit()
{
    CGameFramework::Game = nullptr;
}
} // namespace

CGameFramework::CGameFramework() : AppScript(new CScript())
{
    // A framework still held by Game at exit (tools and tests may leave one) goes first among the exit handlers:
    // registered after every static of the engine was made, this runs before any of them is destroyed.
    static const bool releasedAtExit = std::atexit(ReleaseGameAtExit) == 0;
    (void)releasedAtExit;
    Crc::Init();
    RegisterClasses();
    // Buffers stamp their locks with this count: a new framework counts from its own first frame.
    GRenderedFrameCount = 0;
    Game = this;
    CFile::ValidateAppDirectories();

    GameWorldSceneGraph = new CSceneGraph();
    GameWorldSceneGraph->SetName("GameWorld");
    SceneGraphManager.RegisterSceneGraph(this, *GameWorldSceneGraph);

    FileIOManager = AddBuiltInComponent<CGameComponent_FileIOManager>(*this, "FileIOManager");
    RQWarning(FileIOManager.Get() != nullptr, "FileIOManager.Get()", SourceFile, 106, "FileIOManager.Get()");
    GameInput = AddBuiltInComponent<CGameInput>(*this, "GameInputSystem");
    Profiler = AddBuiltInComponent<CGameComponent_PerformanceProfiler>(*this, "ProfilerComponent");
    UIManager = AddBuiltInComponent<CUIManager>(*this, "UIManager");
    AddBuiltInComponent<CGameComponent_AnimationSystem>(*this, "AnimationComponent");
    PlayerManager = AddBuiltInComponent<CGameComponent_PlayerManager>(*this, "PlayerManagerGameComponent");
    ScriptSystem = AddBuiltInComponent<CGameComponent_Script>(*this, "ScriptingSystem");
    ViewManager = AddBuiltInComponent<CGameComponent_ViewManager>(*this, "ViewManagerGameComponent");
    AudioSystem = AddBuiltInComponent<CGameComponent_AudioSystem>(*this, "AudioSystemGameComponent");
    AddBuiltInComponent<CGameComponent_OnlinePlatform>(*this, "OnlineComponent");
    NetworkSystem = AddBuiltInComponent<CGameComponent_Network>(*this, "NetworkComponent");
    WorldManager = AddBuiltInComponent<CGameComponent_WorldManager>(*this, "WorldManager");
    PhysicsSystem = AddBuiltInComponent<CGameComponent_PhysicsSystem_Simple>(*this, "PhysicsSystemComponent");
    Cursor = AddBuiltInComponent<CGameComponent_Cursor>(*this, "Cursor");

    PlayerManager->CreateNewPlayer("DefaultPlayer", true);
    RunningTime = 0.0;
    GameTime = 0.0;

    GameProperties.SetProperty("game.locale", CProperty_String(CPlatform::GetDeviceLocale()));
    GameProperties.SetProperty("platform.name", CProperty_String(CPlatform::GetPlatformName()));
    GameProperties.SetProperty("platform.os.name", CProperty_String(CPlatform::GetOSName()));
    GameProperties.SetProperty("platform.os.version", CProperty_Int(CPlatform::GetOSAPILevel()));
    GameProperties.SetProperty("platform.device.manufacturer", CProperty_String(CPlatform::GetDeviceManufacturer()));
    GameProperties.SetProperty("platform.device.model", CProperty_String(CPlatform::GetDeviceModel()));
}

CGameFramework::~CGameFramework()
{
    // Its destruction tells the framework while every component is still there.
    delete CurrentWorld.Get();

    ForEachView(GameViews, 181, [](CGameFrameworkView& view) { view.OnFrameworkDestroyed(); });

    for (size_t i = GameComponents.size(); i-- > 0;)
    {
        if (i >= GameComponents.size())
            continue;
        CGameComponent* component = GameComponents[i].Get();
        if (!component)
            continue;
        component->SetOwner(nullptr);
        // Deleting resets every pointer to it: the list entry and the named field.
        delete component;
    }
    GameComponents.clear();
    GameInput = nullptr;

    // The entry would otherwise outlive the scene graph it names.
    SceneGraphManager.UnregisterSceneGraph(this);
    delete GameWorldSceneGraph;
    GameWorldSceneGraph = nullptr;

    CScript::Destroy(AppScript);
    AppScript = nullptr;
    delete GameInfoXml;
    GameInfoXml = nullptr;

    // The writer finishes every queued frame before the queue goes.
    StopCaptureWriter();
    ClearCaptureQueue();

    // The scene graphs' shared defaults are let go first; the window is gone by now, so this touches no GL.
    CSceneGraph::ReleaseDefaults();
    // Resources still alive go with the framework; their holders read null afterwards.
    CResourceObject::ResourceManager.DeleteResources();
}

void CGameFramework::SetCurrentWorld(CWorld* world)
{
    CurrentWorld = world;
}

void CGameFramework::BeginPlay()
{
    NotifyBeginPlay();
}

void CGameFramework::OnCreate(const CString& name)
{
    DefaultGml = CFile("resources/game/default.gml");
    RequestedGml = name.empty() ? DefaultGml : CFile(name);
    GameGml = RequestedGml;
    CustomOnCreate();
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Start-up and world activation
// ---------------------------------------------------------------------------------------------------------------------

void CGameFramework::Init(const CFile& gml)
{
    SetGameGml(gml);
    InitDefaultFont();

    if (!GmlInfo.InitialUIScreen.empty())
    {
        CResourceObject* found = CResourceObject::ResourceManager.GetResource(
            CFile(GmlInfo.InitialUIScreen), Class_CResourceObject_ObjectTemplate, true);
        // A template of another class is no screen: ignored without a word.
        CUIScreen* screen = CUIManager::NewScreenFromTemplate(
            dynamic_cast<CResourceObject_ObjectTemplate*>(found), Class_CUIScreen);
        if (screen && UIManager)
            UIManager->ShowScreen(*screen, CString(), -1, false);
        else
            delete screen;
    }

    CustomInit();
    // A level that cannot be read still gives a world, an empty one, which is activated like any other.
    ActivateWorld(CWorld::LoadWorld(CFile(GmlInfo.InitialLevel)));
    GameTime = 0.0;
}

void CGameFramework::InitDefaultFont()
{
    CResourceObject* found =
        CResourceObject::ResourceManager.GetResource(CFile("resources/fonts/Terminal_12.abc"), Class_CResourceObject_Font, true);
    auto* font = dynamic_cast<CResourceObject_Font*>(found);
    if (font && GameWorldSceneGraph && GameWorldSceneGraph->GetDebugText())
        GameWorldSceneGraph->GetDebugText()->SetFontResource(font);
}

void CGameFramework::ActivateWorld(CWorld* world)
{
    CWorld* current = CurrentWorld.Get();
    if (current != world)
    {
        if (current)
        {
            // Closing may destroy it; the weak pointer then reads null by itself.
            if (WorldManager)
                WorldManager->CloseWorld(*current);
            else
                delete current;
        }
        CurrentWorld = world;
        if (!world)
            return;
    }
    else if (!world)
    {
        return;
    }

    // A world read by the world manager or as the first level brings its own description too: its components must
    // be there before its objects activate and register with them.
    ApplyWorldGml(world->GetExpectedGml());
    world->AddWorldChangeListener(*this);
    world->SetGame(this);
    SceneGraphManager.RegisterSceneGraph(world, *GameWorldSceneGraph);
    // The world tells us before and after its objects activate; we hand that on to the components.
    world->Activate();
    NotifyWorldInit(*world);
    if (AppScript)
        AppScript->CallVoidFunction("OnWorldActivate", CManagedPropertyArray());
    // The application begins play through the framework; without one (tools, tests) play begins directly.
    if (QELApplication::GlobalApplication)
        QELApplication::GlobalApplication->NotifyWorldInit();
    else
        BeginPlay();
}

bool CGameFramework::LoadWorld(CWorld& world, CXmlElement& element)
{
    SCOPE_TIMER_PRINT(L"CGameFramework::LoadWorld", true);
    if (!element.hasTagName("world"))
    {
        RQEditorWarningPrintf("ERROR: missing 'world' tagname. No world element in level xml.");
        return false;
    }

    ApplyWorldGml(element.getStringAttribute("ExpectedGml", CString::EmptyString));

    world.PreLoadInit();
    world.ReadFromXML(element);
    world.PostSerialize();
    return true;
}

bool CGameFramework::LoadWorld(CWorld& world, CFile file)
{
    SCOPE_TIMER_PRINT(L"CGameFramework::LoadWorld", true);
    std::unique_ptr<CXmlElement> root;
    {
        SCOPE_TIMER_PRINT(L"CGameFramework::LoadWorldXml", true);
        CXmlDocument document(file, CCryptoEncoder());
        root.reset(document.getDocumentElement(false));
    }
    bool loaded = false;
    if (root)
    {
        world.SetFileSource(file);
        loaded = LoadWorld(world, *root);
    }
    if (!loaded)
        CLogOutput::OutputString(CString("ERROR: Can't load level xml: ") + file.GetFullPathName());
    return loaded;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Game description (.gml)
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
bool SamePathIgnoringCase(const CFile& a, const CFile& b)
{
    return strcasecmp(a.GetFullPathName().c_str(), b.GetFullPathName().c_str()) == 0;
}

// Profiling entries are keyed by the name's address, so every name a game description times is kept for the run.
const CString& LastingTimerName(const CString& name)
{
    static std::set<CString> names;
    return *names.insert(name).first;
}
} // namespace

CXmlElement* CGameFramework::ParseGml(const CFile& file, CGameComponent::eScope scope)
{
    if (!file.Exists())
        return nullptr;
    SCOPE_TIMER_PRINT(L"CGameFramework::ParseGml", true);
    std::unique_ptr<CXmlElement> root;
    {
        CXmlDocument document(file, CCryptoEncoder());
        root.reset(document.getDocumentElement(false));
    }
    // The root's name is matched exactly, unlike the names below it.
    if (root && root->getTagName() == "Game")
        ReadFromXML(*root, scope);
    else
        CLogOutput::OutputString(CString("WARN: failed to parse '") + file.GetFullPathName() + "'!\n");
    PostParseGml();
    return root.release();
}

void CGameFramework::ReadFromXML(CXmlElement& root, CGameComponent::eScope scope)
{
    GameName = root.getStringAttribute("name", CString("unknown_game"));
    const CString script = root.getStringAttribute("Script", CString::EmptyString);
    GmlInfo.InitialLevel = root.getStringAttribute("initialLevel", CString::EmptyString);
    GmlInfo.InitialUIScreen = root.getStringAttribute("initialUIScreen", CString::EmptyString);
    if (!script.empty())
    {
        // The one application script is reused: a later description's script loads into it.
        CAppScriptRegisterer registerer(this);
        AppScriptFile = CFile(script);
        AppScript->Open(&registerer, nullptr, AppScriptFile, CString("AppScript"));
    }

    std::vector<const CClass*> classes;
    for (CXmlElement* child = root.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement())
            ParseGameInfoXmlElement(*child, scope, classes);
    DestroyLevelComponentsExcept(classes);
}

void CGameFramework::ParseGameInfoXmlElement(CXmlElement& element, CGameComponent::eScope scope,
                                             std::vector<const CClass*>& classes)
{
    if (element.hasTagName("GameComponent"))
    {
        const CString className = element.getStringAttribute("class", CString::EmptyString);
        CScopeTimer timer(LastingTimerName(className), true);
        // The registry reports a name it does not know.
        const CClass* type = CClass::GetClassManager()->GetClassFromName(className);
        if (!type)
            return;

        CGameComponent* component = nullptr;
        if (!GetGameComponent(&component, *type))
        {
            CObjectBase* created = CClass::GetClassManager()->CreateClassFromName(className);
            component = dynamic_cast<CGameComponent*>(created);
            if (!component)
            {
                delete created;
                CLogOutput::OutputString(CString("WARNING: GameComponent class '") + className +
                                         "' is not a game component, skipped\n");
                return;
            }
        }
        classes.push_back(type);
        component->ReadFromXML(element);
        // One that is already there keeps its place and its scope. A new one comes after the application script
        // opened: its functions and globals join that script now.
        if (!component->GetOwner())
        {
            AddGameComponent(*component, scope);
            if (AppScript && AppScript->IsOpen())
            {
                component->RegisterScriptFunctions(nullptr, AppScript);
                component->RegisterScriptGlobals(nullptr, AppScript);
            }
        }
        CLogOutput::OutputString(CString("Memory used after ") + className + " loaded = " +
                                 CString::Printf("%d", GMemoryUsed) + "bytes\n");
        return;
    }

    if (element.hasTagName("Renderer"))
    {
        for (CXmlElement* graph = element.getFirstChild(); graph; graph = graph->getNextElement())
        {
            if (graph->isTextElement() || !graph->hasTagName("SceneGraph"))
                continue;
            const CString graphName = graph->getStringAttribute("name", CString::EmptyString);
            CSceneGraph* sceneGraph = SceneGraphManager.GetSceneGraphByName(graphName);
            if (!sceneGraph)
                continue;
            for (CXmlElement* group = graph->getFirstChild(); group; group = group->getNextElement())
            {
                if (group->isTextElement() || !group->hasTagName("RenderGroup"))
                    continue;
                const CString groupName = group->getStringAttribute("name", CString::EmptyString);
                const CIndexedString indexed(groupName, CIndexedString::NoNumber);
                CRenderPriorityGroup* opaque = sceneGraph->GetPriorityGroup(indexed, true);
                CRenderPriorityGroup* other = sceneGraph->GetPriorityGroup(indexed, false);
                if (!other)
                {
                    CLogOutput::OutputString(CString("WARNING: scene graph '") + graphName +
                                             "' has no render group '" + groupName + "', skipped\n");
                    continue;
                }
                // The non-opaque variant's settings are the defaults; both variants get the result.
                const ESortAxis axis = CEnumClass_ESortAxis::GetEnumFromString(
                    group->getStringAttribute("sort_axis", CEnumClass_ESortAxis::GetString(other->SortAxis)));
                const bool worldSpaceSort = group->getBoolAttribute("world_space_sort", other->WorldSpaceSort);
                for (CRenderPriorityGroup* target : {other, opaque})
                {
                    target->SortAxis = axis;
                    target->WorldSpaceSort = worldSpaceSort;
                }
            }
        }
        return;
    }

    if (element.hasTagName("LevelList"))
    {
        LevelList.clear();
        // Matched exactly here: the child must be "Level" and its first attribute "file".
        for (CXmlElement* level = element.getFirstChild(); level; level = level->getNextElement())
            if (level->getTagName() == "Level" && level->getNumAttributes() > 0 &&
                level->getAttributeName(0) == "file")
                LevelList.push_back(level->getAttributeValue(0));
    }
}

void CGameFramework::SetGameGml(const CFile& file)
{
    if (SamePathIgnoringCase(file, GameGml))
        return;
    GameGml = file;
    CFile::ValidateAppDirectories();
    LoadGameInfo();
}

void CGameFramework::LoadGameInfo()
{
    delete GameInfoXml;
    GameInfoXml = nullptr;
    CString drive, folder, name, extension;
    GameGml.SplitPath(drive, folder, name, extension);
    CFile::SetGameDirectory(CFile(drive + folder));
    GameInfoXml = ParseGml(GameGml, CGameComponent::eScopeGame);
}

void CGameFramework::ApplyWorldGml(const CString& expected)
{
    if (expected.empty())
    {
        SetWorldGml(CFile::NonExistant);
    }
    else if (strncasecmp(expected.c_str(), "resources", 9) == 0)
    {
        SetWorldGml(CFile(expected));
    }
    else
    {
        CString drive, folder, name, extension;
        GameGml.SplitPath(drive, folder, name, extension);
        CFile gml(drive + folder + expected);
        if (!gml.Exists())
            gml = CFile(CString("resources/game/") + expected);
        SetWorldGml(gml);
    }
}

void CGameFramework::SetWorldGml(const CFile& file)
{
    const CFile previous = WorldGml;
    WorldGml = file;
    if (file == CFile::NonExistant || SamePathIgnoringCase(file, GameGml) || SamePathIgnoringCase(file, previous))
        return;
    delete ParseGml(file, CGameComponent::eScopeLevel);
}

void CGameFramework::SetScript(const CFile& file)
{
    CScript::Destroy(AppScript);
    AppScript = new CScript();
    CAppScriptRegisterer registerer(this);
    AppScriptFile = file;
    AppScript->Open(&registerer, nullptr, file, CString("AppScript"));
}

void CGameFramework::WriteToXML(CXmlElement& element, bool) const
{
    element.setAttribute("InitialLevel", GmlInfo.InitialLevel);
    element.setAttribute("InitialUIScreen", GmlInfo.InitialUIScreen);
    element.setAttribute("Script", AppScriptFile.GetRelativePathName(false));
    if (AppScript)
        AppScript->WriteToXML(element, false);
    auto* levels = new CXmlElement(CString("LevelList"));
    for (const CString& level : LevelList)
    {
        auto* entry = new CXmlElement(CString("Level"));
        entry->setAttribute("file", level);
        levels->addChildElement(entry);
    }
    element.addChildElement(levels);
    WriteGameComponentsToXML(element);
}

void CGameFramework::WriteGameComponentsToXML(CXmlElement& element) const
{
    for (const CSmartPointer<CGameComponent>& component : GameComponents)
    {
        if (!component)
            continue;
        auto* child = new CXmlElement(CString("GameComponent"));
        child->setAttribute("class", component->GetClass().GetName());
        child->setAttribute("name", component->GetName().GetString());
        element.addChildElement(child);
        component->WriteToXML(*child, false);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Components and fan-outs
// ---------------------------------------------------------------------------------------------------------------------

void CGameFramework::AddGameComponent(CGameComponent& component, CGameComponent::eScope scope)
{
    for (const CSmartPointer<CGameComponent>& entry : GameComponents)
        if (entry.Get() == &component)
            return;
    GameComponents.emplace_back(&component);
    component.SetOwner(this);
    component.Scope = scope;
}

void CGameFramework::DestroyLevelComponents()
{
    DestroyLevelComponentsExcept(std::vector<const CClass*>());
}

void CGameFramework::DestroyLevelComponentsExcept(const std::vector<const CClass*>& keep)
{
    size_t i = 0;
    while (i < GameComponents.size())
    {
        CGameComponent* component = GameComponents[i].Get();
        if (component && (component->Scope != CGameComponent::eScopeLevel ||
                          std::find(keep.begin(), keep.end(), &component->GetClass()) != keep.end()))
        {
            ++i;
            continue;
        }
        // Deleting nulls the entry; the last entry then fills the hole and is examined next.
        delete component;
        GameComponents[i] = GameComponents.back();
        GameComponents.pop_back();
    }
}

namespace
{
template <class Visit>
bool FindComponents(const std::vector<CSmartPointer<CGameComponent> >& components, const CClass& type, Visit visit)
{
    for (const CSmartPointer<CGameComponent>& entry : components)
        if (entry && entry->GetClass().IsA(type) && visit(entry.Get()))
            return true;
    return false;
}
} // namespace

bool CGameFramework::GetGameComponent(CGameComponent** out, const CClass& type) const
{
    *out = nullptr;
    return FindComponents(GameComponents, type, [out](CGameComponent* component) {
        *out = component;
        return true;
    });
}

bool CGameFramework::GetGameComponentByName(CGameComponent** out, const CClass& type, const CString& name) const
{
    *out = nullptr;
    const CIndexedString wanted(name, CIndexedString::NoNumber);
    return FindComponents(GameComponents, type, [out, &wanted](CGameComponent* component) {
        if (!(component->GetName() == wanted))
            return false;
        *out = component;
        return true;
    });
}

void CGameFramework::GetGameComponentsOfType(std::vector<CGameComponent*>& out, const CClass& type) const
{
    FindComponents(GameComponents, type, [&out](CGameComponent* component) {
        out.push_back(component);
        return false;
    });
}

bool CGameFramework::HasGameComponent(const CClass& type) const
{
    return FindComponents(GameComponents, type, [](CGameComponent*) { return true; });
}

void CGameFramework::SetPhysicsSystem(CGameComponent_PhysicsSystem* physics)
{
    PhysicsSystem = physics;
}

CInputManager& CGameFramework::GetInputManager()
{
    RQWarning(GameInput != nullptr, "Input", SourceFile, 231, "Input");
    return CGameInput::InputManager;
}

CInputManager& CGameFramework::StaticGetInputManager()
{
    return CGameInput::InputManager;
}

C2DVector CGameFramework::GetCursorPos(unsigned int index) const
{
    if (!Cursor)
        return C2DVector();
    if (!Cursor->ArePositionsValid())
        Cursor->UpdateCursorPosition();
    return Cursor->GetCursorPos(index);
}

void CGameFramework::ShowCursor(bool show)
{
    CGameComponent* cursor = nullptr;
    if (GetGameComponent(&cursor, Class_CGameComponent_Cursor))
        static_cast<CGameComponent_Cursor*>(cursor)->Show(show);
}

CUIManager* CGameFramework::StaticGetUIManager()
{
    return Game ? Game->UIManager.Get() : nullptr;
}

CGameComponent_PlayerManager* CGameFramework::StaticGetPlayerManager()
{
    return Game ? Game->PlayerManager.Get() : nullptr;
}

CGameComponent_Network* CGameFramework::StaticGetNetworkSystem()
{
    return Game ? Game->NetworkSystem.Get() : nullptr;
}

namespace
{
// Re-reads the length at each step, so a component added during the walk is reached in the same walk.
template <class Call>
void ForEachComponent(const std::vector<CSmartPointer<CGameComponent> >& components, Call call)
{
    for (size_t i = 0; i < components.size(); ++i)
        if (CGameComponent* component = components[i].Get())
            call(*component);
}
} // namespace

void CGameFramework::RegisterFunctions(void* instance, CScript* script) const
{
    // Scripts may tell the player something whether or not the game has the component that shows it.
    CGameComponent_PlayerInformationSystem::RegisterLuaFunctions(script);
    ForEachComponent(GameComponents, [&](CGameComponent& c) { c.RegisterScriptFunctions(instance, script); });
}

void CGameFramework::RegisterGlobals(void* instance, CScript* script) const
{
    ForEachComponent(GameComponents, [&](CGameComponent& c) { c.RegisterScriptGlobals(instance, script); });
}

void CGameFramework::NotifyPreWorldActivate(CWorld& world)
{
    ForEachComponent(GameComponents, [&](CGameComponent& c) { c.PreWorldActivate(world); });
}

void CGameFramework::NotifyPostWorldActivate(CWorld& world)
{
    ForEachComponent(GameComponents, [&](CGameComponent& c) { c.PostWorldActivate(world); });
}

void CGameFramework::OnAppShutdownRequested()
{
    ForEachComponent(GameComponents, [](CGameComponent& c) { c.OnAppShutdownRequested(); });
}

void CGameFramework::PostParseGml()
{
    ForEachComponent(GameComponents, [](CGameComponent& c) { c.PostGmlSerialize(); });
}

void CGameFramework::NotifyWorldDestroy(CWorld& world)
{
    if (AppScript)
    {
        CManagedPropertyArray args;
        args.AddString(world.GetFileSource().GetRelativePathName(false));
        AppScript->CallVoidFunction("GetSummary", args);
    }
    ForEachComponent(GameComponents, [&](CGameComponent& c) { c.OnWorldDestroy(world); });
    ForEachView(GameViews, 1159, [](CGameFrameworkView& view) { view.OnWorldDestroy(); });
}

void CGameFramework::NotifyWorldInit(CWorld&)
{
    ForEachView(GameViews, 1070, [](CGameFrameworkView& view) { view.OnWorldInit(); });
}

void CGameFramework::OnWorldDestroy(CWorld& world)
{
    NotifyWorldDestroy(world);
    SceneGraphManager.UnregisterSceneGraph(&world);
}

void CGameFramework::NotifyBeginPlay()
{
    ForEachComponent(GameComponents, [](CGameComponent& c) { c.OnBeginPlay(); });
    if (CurrentWorld)
        CurrentWorld->OnBeginPlay();
    if (AppScript)
        AppScript->CallVoidFunction("OnBeginPlay", CManagedPropertyArray());
}

void CGameFramework::OnWorldPreActivate(CWorld& world)
{
    NotifyPreWorldActivate(world);
}

void CGameFramework::OnWorldPostActivate(CWorld& world)
{
    NotifyPostWorldActivate(world);
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Scene-graph lookup and game views
// ---------------------------------------------------------------------------------------------------------------------

void CGameFramework::CSceneGraphLookup::RegisterSceneGraph(const CSceneGraphHandle& handle, CSceneGraph& sceneGraph)
{
    SceneGraphs[handle] = &sceneGraph;
}

void CGameFramework::CSceneGraphLookup::UnregisterSceneGraph(const CSceneGraphHandle& handle)
{
    SceneGraphs.erase(handle);
}

CSceneGraph* CGameFramework::CSceneGraphLookup::GetSceneGraph(const CSceneGraphHandle& handle) const
{
    auto found = SceneGraphs.find(handle);
    return found == SceneGraphs.end() ? nullptr : found->second;
}

CSceneGraph* CGameFramework::CSceneGraphLookup::GetSceneGraphByName(const CString& name) const
{
    for (const auto& entry : SceneGraphs)
        if (entry.second && entry.second->GetName() == name)
            return entry.second;
    return nullptr;
}

bool CGameFramework::CSceneGraphLookup::IsRegistered(const CSceneGraph* sceneGraph) const
{
    for (const auto& entry : SceneGraphs)
        if (entry.second == sceneGraph)
            return true;
    return false;
}

void CGameFramework::AddGameView(CGameFrameworkView& view)
{
    GameViews.insert(&view);
}

void CGameFramework::RemoveGameView(CGameFrameworkView& view)
{
    GameViews.erase(&view);
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Frame
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Below a HUD's top row: 40 of the 320 units the game's screens are laid out in.
const float FrameStatsTop = 0.125f;

// The frame statistics line at the right of the UI's view, just below the top row where HUDs put their titles, laps
// and places (a race's place sits at the top right); an automatic debug line where there is no such view.
void DrawFrameStats(const CGameFramework& game, const CString& text)
{
    const CColor white(1.0f, 1.0f, 1.0f, 1.0f);
    static const CString uiView("uiview");
    const CViewport* view = game.ViewManager ? game.ViewManager->GetViewportByName(uiView) : nullptr;
    const float* rect = view ? view->GetClientView().GetViewportRect() : nullptr;
    const float width = rect ? rect[2] - rect[0] : 0.0f;
    const float scale = game.GlobalTextScale > 0.0f ? game.GlobalTextScale : 1.0f;
    const float extent = CDebugRender::GetTextExtent(text, scale, nullptr).X;
    if (!(width > 0.0f) || !(extent > 0.0f))
    {
        CDebugRender::DrawText(text, white, nullptr);
        return;
    }
    // As far from the right edge as the automatic lines are from the left; a line wider than the view starts at 0.
    const float left = std::max(0.0f, 0.98f - extent / width);
    CDebugRender::DrawText(text, C2DVector(left, FrameStatsTop), scale, white, nullptr);
}
} // namespace

void CGameFramework::Update(float dt)
{
    SCOPE_TIMER(L"GameFramework::Update");

    // Time is lost rather than caught up after a stall; a step that is not a number is treated as a stall.
    if (!(dt < 0.1f))
        dt = 0.1f;
    FrameTime = dt;
    RunningTime += dt;
    GameTime += dt;

    if (Cursor)
        Cursor->InvalidateCursorPos();
    if (GameInput)
        GameInput->UpdateInput();

    UpdateGameComponents(dt);
    if (!IsPaused() && AppScript)
        AppScript->Update(dt);
    CResourceObject_FlipbookTextureInstance::FlipBookMgr.Update(dt);
    if (CurrentWorld && !IsPaused())
    {
        SCOPE_TIMER(L"World::Update");
        CurrentWorld->Update(dt);
    }
    PostUpdateGameComponents(dt);

    ++FrameCount;
    GRenderedFrameCount = FrameCount;

    if (ShowFrameStats)
    {
        DrawFrameStats(*this, CString::Printf("FPS: %3.1f Tris: %d DrwCl: %d", 1.0 / dt, Triangles, DrawCalls));
        GMemAllocationsCounter = 0;
    }

    if (TargetFrameRate > 0.0f)
    {
        const float rest = 1.0f / TargetFrameRate - FrameTime;
        if (rest > 0.0f)
            CPlatformServices::Sleep(static_cast<unsigned int>(rest * 1000.0f));
    }
}

namespace
{
template <class Call>
void RunComponentPass(const std::vector<CSmartPointer<CGameComponent> >& components, bool paused, Call call)
{
    // Components added during the pass wait for the next frame.
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i)
    {
        CGameComponent* component = components[i].Get();
        if (!component || !component->Enabled)
            continue;
        if (paused && !component->UpdateWhenPaused())
            continue;
        call(*component);
    }
}
} // namespace

void CGameFramework::UpdateGameComponents(float dt)
{
    SCOPE_TIMER(L"GameFramework::UpdateGameComponents");
    RunComponentPass(GameComponents, IsPaused(), [dt](CGameComponent& c) { c.Update(dt); });
}

void CGameFramework::PostUpdateGameComponents(float dt)
{
    SCOPE_TIMER(L"GameFramework::PostUpdateGameComponents");
    RunComponentPass(GameComponents, IsPaused(), [dt](CGameComponent& c) { c.PostWorldUpdate(dt); });
}

void CGameFramework::Render()
{
    SCOPE_TIMER(L"CGameFramework::Render");

    ++CSceneGraph::RenderedFrameCount;
    CClientRenderer::ResetRenderStats();

    if (ViewManager)
    {
        for (unsigned int i = 0; i < ViewManager->GetNumViewports(); ++i)
        {
            if (CViewport* viewport = ViewManager->GetViewport(i))
            {
                GRenderHack = (i == 1);
                viewport->Render(RenderFlag);
            }
        }
        RenderUIDebugText();
        if (CaptureEnabled && ViewManager->GetNumViewports() > 0)
        {
            CaptureTimer += FrameTime;
            if (CaptureTimer > CaptureInterval)
            {
                CaptureScreen();
                CaptureTimer = 0.0f;
            }
        }
    }

    const unsigned int* stats = CClientRenderer::GetRenderStats();
    DrawCalls = static_cast<int>(stats[0]);
    Triangles = static_cast<int>(stats[1]);
}

// A game without a viewport of the "UI" scene graph gets it drawn here over the window, after the viewports; its
// debug text (the frame statistics among it) is drawn last, or dropped without a window, so that it does not pile up
// frame after frame.
void CGameFramework::RenderUIDebugText()
{
    CSceneGraph* ui = UIManager ? UIManager->GetUISceneGraph() : nullptr;
    if (!ui)
        return;
    for (unsigned int i = 0; ViewManager && i < ViewManager->GetNumViewports(); ++i)
        if (const CViewport* viewport = ViewManager->GetViewport(i))
            if (viewport->GetSceneGraph() == ui)
                return;
    const QELApplication* application = QELApplication::GlobalApplication;
    if (CClientWindow* window = application ? application->Window.Get() : nullptr)
    {
        ui->RenderOverWindow(*window, true);
        ui->RenderDebugTextObject(window, true);
    }
    else if (CGraphicsObject_DebugText* text = ui->GetDebugText())
        text->ClearTextObjects();
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Screen capture
// ---------------------------------------------------------------------------------------------------------------------

void CGameFramework::CaptureScreen()
{
    // The texture the device copies into lives and dies here, on the main thread; the writer gets its bytes.
    auto frame = std::make_unique<CCapturedFrame>();
    {
        CResourceObject_Texture texture("ScreenCapture");
        if (CViewport* viewport = ViewManager->GetViewport(0))
            if (CRenderTarget* target = viewport->GetRenderTarget())
                target->CopyToTexture(texture);
        const std::vector<CImageData>& levels = texture.GetImageData();
        const size_t bytes = static_cast<size_t>(texture.GetWidth()) * texture.GetHeight() * 4;
        if (texture.GetFormat() == PF_RGBA8888 && !levels.empty() && levels[0].Data != nullptr &&
            levels[0].Size >= bytes)
        {
            frame->Width = texture.GetWidth();
            frame->Height = texture.GetHeight();
            frame->Pixels.assign(levels[0].Data, levels[0].Data + bytes);
        }
    }
    CThreadCriticalSection::CScopedLock lock(ScreenCaptureCritSec, SourceFileW, 868);
    CaptureQueue.push_back(std::move(frame));
}

unsigned long WriteScreenCapturesUpdateFunction(CThread& thread, void* data)
{
    CGameFramework::CCaptureWriterData& writer = *static_cast<CGameFramework::CCaptureWriterData*>(data);
    const CGameFramework::CCapturedFrame* captured = nullptr;
    int frame = 0;
    for (;;)
    {
        {
            CThreadCriticalSection::CScopedLock lock(ScreenCaptureCritSec, SourceFileW, 760);
            if (static_cast<size_t>(writer.NextFrame) < writer.Queue->size())
            {
                frame = writer.NextFrame;
                captured = (*writer.Queue)[frame].get();
                break;
            }
        }
        // Nothing queued: end once asked to, else look again shortly.
        if (writer.StopRequested)
        {
            thread.Exit();
            return 0;
        }
        CPlatformServices::Sleep(5);
    }

    // Only the writer reads an entry past NextFrame, and the render pass only appends: no lock while writing.
    if (captured && !captured->Pixels.empty())
    {
        const CString path =
            CFile::GetUserDataDirectory().GetFullPathName() + CString::Printf("/capture/frame_%05d.png", frame);
        // The image comes back from the device bottom row first.
        CFileReader_PNG::WriteFile(CFile(path), captured->Width, captured->Height, true, captured->Pixels.data(),
                                   captured->Pixels.size(), true);
    }

    CThreadCriticalSection::CScopedLock lock(ScreenCaptureCritSec, SourceFileW, 789);
    (*writer.Queue)[frame].reset();
    ++writer.NextFrame;
    return 0;
}

void CGameFramework::StopCaptureWriter()
{
    if (!CaptureThread)
        return;
    CaptureWriterData->StopRequested = true;
    CaptureThread->WaitForExit();
    delete CaptureThread;
    CaptureThread = nullptr;
    delete CaptureWriterData;
    CaptureWriterData = nullptr;
}

void CGameFramework::ClearCaptureQueue()
{
    CThreadCriticalSection::CScopedLock lock(ScreenCaptureCritSec, SourceFileW, __LINE__);
    CaptureQueue.clear();
}

void CGameFramework::EnableScreenCapture(bool enable)
{
    if (!enable)
    {
        if (CaptureWriterData)
            CaptureWriterData->StopRequested = true;
        CaptureEnabled = false;
        return;
    }

    // A writer still draining the previous capture owns the queue until it has finished.
    StopCaptureWriter();
    ClearCaptureQueue();
    {
        CThreadCriticalSection::CScopedLock lock(ScreenCaptureCritSec, SourceFileW, __LINE__);
        CaptureQueue.reserve(CaptureQueueReserve);
    }
    CFile(CFile::GetUserDataDirectory().GetFullPathName() + "/capture/frame_00000.png").ValidatePath();

    CaptureTimer = 0.0f;
    ShowFrameStats = false;
    if (Cursor)
        Cursor->Show(false);

    CaptureWriterData = new CCaptureWriterData();
    CaptureWriterData->Queue = &CaptureQueue;
    CaptureThread = new CThread("capturescreens", WriteScreenCapturesUpdateFunction, CaptureWriterData, 16000);
    CaptureThread->Resume();
    CaptureEnabled = true;
}

bool CGameFramework::WaitForScreenCaptures(double timeoutSeconds) const
{
    // The tick counter: a scripted run's stepped clock stands still while this waits. A timeout is at most a
    // million seconds, so the ticks cannot overflow.
    const double seconds = timeoutSeconds > 0.0 ? std::min(timeoutSeconds, 1.0e6) : 0.0;
    const uint64_t deadline = TimeGetTicks() + static_cast<uint64_t>(seconds * static_cast<double>(TimeGetTickRate()));
    for (;;)
    {
        {
            CThreadCriticalSection::CScopedLock lock(ScreenCaptureCritSec, SourceFileW, __LINE__);
            if (!CaptureWriterData || static_cast<size_t>(CaptureWriterData->NextFrame) >= CaptureQueue.size())
                return true;
        }
        if (TimeGetTicks() > deadline)
            return false;
        CPlatformServices::Sleep(1);
    }
}
