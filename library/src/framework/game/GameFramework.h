#pragma once
// The one running game. It owns the game components (in update order), the world scene graph "GameWorld", the
// application script and the screen-capture queue, runs the frame's update and render passes, and is reached by the
// rest of the engine through CGameFramework::Game.
//
// [SECTION] Scene-graph lookup
// [SECTION] CGameFramework

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "Platform/Platform_Blackberry/ThreadManager.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/Script.h"
#include "framework/core/SharedObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldChangeListener.h"
#include "framework/game/GameComponent.h"
#include "framework/game/Interface_Pausable.h"
#include "framework/io/File.h"
#include "framework/math/Vector.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CGameComponent_AudioSystem;
class CGameComponent_Cursor;
class CGameComponent_FileIOManager;
class CGameComponent_Network;
class CGameComponent_PerformanceProfiler;
class CGameComponent_PhysicsSystem;
class CGameComponent_PlayerManager;
class CGameComponent_Script;
class CGameComponent_ViewManager;
class CGameComponent_WorldManager;
class CGameFrameworkView;
class CGameInput;
class CInputManager;
class CResourceObject_Texture;
class CSceneGraph;
class CThread;
class CUIManager;
class CXmlElement;

// Updated frames so far (the framework's frame counter). Written by the frame, read by buffer locks on loader threads.
extern std::atomic<int> GRenderedFrameCount;
// True while the second viewport is drawn, and after it until the next render pass.
extern bool GRenderHack;
// Guards the capture queue and the writer's next frame number.
extern CThreadCriticalSection ScreenCaptureCritSec;

// [SECTION] Scene-graph lookup

// An owner of a scene graph (a world, the framework, a widget), compared by address.
class CSceneGraphHandle
{
public:
    CSceneGraphHandle(const void* owner) : Owner(owner) {}
    bool operator<(const CSceneGraphHandle& other) const
    {
        return reinterpret_cast<uintptr_t>(Owner) < reinterpret_cast<uintptr_t>(other.Owner);
    }
    const void* GetOwner() const { return Owner; }

private:
    const void* Owner;
};

// [SECTION] CGameFramework

class CGameFramework : public CSharedObject,
                       public ScriptRegisterer,
                       public CWorldChangeListener,
                       public CInterface_Pausable
{
public:
    // The table from an owner to the scene graph that draws its drawables. It owns no scene graph.
    class CSceneGraphLookup
    {
    public:
        // An existing entry for the handle gets the new scene graph.
        void RegisterSceneGraph(const CSceneGraphHandle& handle, CSceneGraph& sceneGraph);
        void UnregisterSceneGraph(const CSceneGraphHandle& handle);
        CSceneGraph* GetSceneGraph(const CSceneGraphHandle& handle) const;
        // The first, in handle order, whose name equals the text exactly.
        CSceneGraph* GetSceneGraphByName(const CString& name) const;
        // Whether any handle still names the scene graph.
        bool IsRegistered(const CSceneGraph* sceneGraph) const;

    private:
        std::map<CSceneGraphHandle, CSceneGraph*> SceneGraphs;
    };

    struct CGmlInfo
    {
        CString InitialLevel;
        CString InitialUIScreen;
    };

    // Creates the fourteen built-in components, the player "DefaultPlayer" and the platform properties, and publishes
    // the new framework as the one game.
    CGameFramework();
    // Deletes the current world, then frees the components last to first, the scene graph, the script and what
    // capture left.
    ~CGameFramework() override;

    CGameFramework(const CGameFramework&) = delete;
    CGameFramework& operator=(const CGameFramework&) = delete;

    virtual CString ClassName() const { return "CGameFramework"; }
    // Sets the description files before Init: the named one, or the default description when the name is empty.
    void OnCreate(const CString& name);
    virtual void CustomOnCreate() {}
    virtual void PreWorldInit() {}
    virtual void PostWorldInit() {}
    // Every game component hears of it.
    virtual void OnAppShutdownRequested();
    virtual CFile GetDefaultWorldFile() const { return CFile("Resources/levels/testlevel/world.txt"); }
    // Gives the default font to the world scene graph's debug text, when both exist.
    virtual void InitDefaultFont();
    // Every game component registers its script functions or globals.
    void RegisterFunctions(void* instance, CScript* script) const override;
    void RegisterGlobals(void* instance, CScript* script) const override;
    virtual void CustomInit() {}
    // The dying world's components and views hear of it, and its scene-graph entry goes.
    void OnWorldDestroy(CWorld& world) override;
    void OnWorldPreActivate(CWorld& world) override;
    void OnWorldPostActivate(CWorld& world) override;

    // Start-up: the game description, the default font, the initial UI screen, the game's own init, then the initial
    // level is loaded and activated. Game time starts at 0.
    void Init(const CFile& gml);
    // Makes the world current (closing another current one through the world manager), activates it and begins play.
    // The current world again is activated again; null leaves no world.
    void ActivateWorld(CWorld* world);
    // Play begins: every component's OnBeginPlay, the world's, then the application script's "OnBeginPlay".
    void BeginPlay();

    // [SECTION] Game description (.gml)
    // Reads a description at the scope and returns its root element, which the caller owns; null for a missing file.
    CXmlElement* ParseGml(const CFile& file, CGameComponent::eScope scope);
    // Applies a root element "Game".
    void ReadFromXML(CXmlElement& root, CGameComponent::eScope scope);
    // Applies one child of "Game" and collects the component classes it names.
    virtual void ParseGameInfoXmlElement(CXmlElement& element, CGameComponent::eScope scope,
                                         std::vector<const CClass*>& classes);
    // The game description; nothing happens when it is the one applied already (letter case aside).
    void SetGameGml(const CFile& file);
    void LoadGameInfo();
    // A world description: its components are configured or created at level scope, level components it does not
    // name are removed. The "no file" marker, the game description and the one applied last do nothing.
    void SetWorldGml(const CFile& file);
    // Replaces the application script by the file's.
    void SetScript(const CFile& file);
    void WriteToXML(CXmlElement& element, bool full) const;
    void WriteGameComponentsToXML(CXmlElement& element) const;

    // World loaders for derived games; the engine itself loads with CWorld::LoadWorld.
    bool LoadWorld(CWorld& world, CXmlElement& element);
    bool LoadWorld(CWorld& world, CFile file);

    // [SECTION] Components
    // Appends the component (once), makes this framework its owner and sets its scope.
    void AddGameComponent(CGameComponent& component, CGameComponent::eScope scope);
    // Deletes every level-scope component; the last entry fills each hole, so the order changes.
    void DestroyLevelComponents();
    // The same, sparing those whose class is exactly one of the given ones.
    void DestroyLevelComponentsExcept(const std::vector<const CClass*>& keep);
    bool GetGameComponent(CGameComponent** out, const CClass& type) const;
    bool GetGameComponentByName(CGameComponent** out, const CClass& type, const CString& name) const;
    void GetGameComponentsOfType(std::vector<CGameComponent*>& out, const CClass& type) const;
    bool HasGameComponent(const CClass& type) const;
    // The one game's first component of that class (following registered parents), or null without game or one.
    template <class T> static T* StaticGetGameComponent(const CClass& type)
    {
        CGameComponent* component = nullptr;
        if (!Game.Get() || !Game->GetGameComponent(&component, type))
            return nullptr;
        return static_cast<T*>(component);
    }
    void SetPhysicsSystem(CGameComponent_PhysicsSystem* physics);
    CInputManager& GetInputManager();
    // The same input manager, which does not depend on a framework.
    static CInputManager& StaticGetInputManager();
    C2DVector GetCursorPos(unsigned int index) const;
    void ShowCursor(bool show);
    static CUIManager* StaticGetUIManager();
    // The world scene graph "GameWorld" of the one game, or null without one.
    static CSceneGraph* StaticGetSceneGraph();
    static CGameComponent_PlayerManager* StaticGetPlayerManager();
    // The network component of the one game, or null without one.
    static CGameComponent_Network* StaticGetNetworkSystem();
    void PostSerialize() {}

    // Fan-outs to every component in list order; a component added during the walk is reached in the same walk.
    void NotifyPreWorldActivate(CWorld& world);
    void NotifyPostWorldActivate(CWorld& world);
    void NotifyWorldDestroy(CWorld& world);
    // The end of a world's activation: every game view hears of it.
    void NotifyWorldInit(CWorld& world);
    void NotifyBeginPlay();
    void PostParseGml();

    // [SECTION] Game views
    void AddGameView(CGameFrameworkView& view);
    void RemoveGameView(CGameFrameworkView& view);

    // [SECTION] Frame
    // One update pass: clamps the step to 0.1 s, updates input, components, script, flip-books, then post-updates.
    void Update(float dt);
    void UpdateGameComponents(float dt);
    void PostUpdateGameComponents(float dt);
    // Renders the view manager's viewports, takes a screen capture when due and collects the render statistics.
    void Render();
    // Unless a viewport draws the "UI" scene graph: draws it over the window, then its debug text (without a window:
    // drops the text); part of Render.
    void RenderUIDebugText();

    // [SECTION] Screen capture
    // On: frames are queued every 1/15 s of frame time and written as capture/frame_NNNNN.png by "capturescreens".
    // Off: the writer finishes what is queued, then ends.
    void EnableScreenCapture(bool enable);
    // Blocks until the writer has written everything queued so far; false if it did not within the time.
    bool WaitForScreenCaptures(double timeoutSeconds) const;

    // The one game framework; null before one exists and after it is gone.
    static CSmartPointer<CGameFramework> Game;
    static CSceneGraphLookup SceneGraphManager;

    // The game's shared blackboard of typed values (settings, progress, values passed between components).
    CPropertyTree& GetGameProperties() { return GameProperties; }

private:
    // Declared before the thread manager, so it outlives the worker threads that expand macros.
    CPropertyTree GameProperties;

public:
    // The world being played, or null; the framework does not keep it alive.
    CWorld* GetCurrentWorld() const { return CurrentWorld.Get(); }
    void SetCurrentWorld(CWorld* world);
    // The default file readers and resource converters, then the log of the held classes. Every class record is
    // built and registered at static initialisation already.
    static void RegisterClasses();
    static void RegisterDefaultFileReaders();
    static void RegisterDefaultResourceConverters();

    // Worker threads made through the framework; destroying the framework stops them.
    CThreadManager ThreadManager;
    CGameInput* GameInput = nullptr;
    CSceneGraph* GameWorldSceneGraph = nullptr;
    bool HasFocus = false;
    bool ShowFrameStats = false;
    float FrameTime = 0.0f;
    float TargetFrameRate = -1.0f;
    int FrameCount = 0;
    CString GameName = "unknown_game";
    CFile DefaultGml;
    CFile RequestedGml;
    CFile GameGml;
    CFile WorldGml;
    std::vector<CString> LevelList;
    bool RenderFlag = false;
    CScript* AppScript = nullptr;
    // The file the application script was last opened from.
    CFile AppScriptFile;
    // The game description's root element, kept until the next one is read.
    CXmlElement* GameInfoXml = nullptr;
    std::vector<CSmartPointer<CGameComponent> > GameComponents;
    std::set<CGameFrameworkView*> GameViews;
    CSmartPointer<CGameComponent_ViewManager> ViewManager;
    CSmartPointer<CUIManager> UIManager;
    CSmartPointer<CGameComponent_PhysicsSystem> PhysicsSystem;
    CSmartPointer<CGameComponent_PerformanceProfiler> Profiler;
    CSmartPointer<CGameComponent_FileIOManager> FileIOManager;
    CSmartPointer<CGameComponent_PlayerManager> PlayerManager;
    CSmartPointer<CGameComponent_Script> ScriptSystem;
    CSmartPointer<CGameComponent_AudioSystem> AudioSystem;
    CSmartPointer<CGameComponent_Network> NetworkSystem;
    CSmartPointer<CGameComponent_Cursor> Cursor;
    CSmartPointer<CGameComponent_WorldManager> WorldManager;
    double RunningTime = 0.0;
    double GameTime = 0.0;
    // Scales the automatic lines of debug text.
    float GlobalTextScale = 1.0f;
    CGmlInfo GmlInfo;
    float CaptureTimer = 0.0f;
    bool CaptureEnabled = false;
    // One captured frame: the device's pixels as read back, bottom row first. Plain bytes rather than a texture, so
    // the writer thread never holds an engine object that the main thread walks, invalidates or deletes.
    struct CCapturedFrame
    {
        unsigned int Width = 0;
        unsigned int Height = 0;
        std::vector<unsigned char> Pixels; // RGBA
    };
    // Guarded by ScreenCaptureCritSec: the writer reads and clears entries while the render pass appends.
    std::vector<std::unique_ptr<CCapturedFrame>> CaptureQueue;
    CThread* CaptureThread = nullptr;
    int DrawCalls = 0;
    int Triangles = 0;

private:
    struct CCaptureWriterData;
    friend unsigned long WriteScreenCapturesUpdateFunction(CThread& thread, void* data);

    void CaptureScreen();
    void StopCaptureWriter();
    void ClearCaptureQueue();

    CCaptureWriterData* CaptureWriterData = nullptr;
    CWeakPointer<CWorld> CurrentWorld;
};

// The writer thread's update function; data is the writer's record.
unsigned long WriteScreenCapturesUpdateFunction(CThread& thread, void* data);
