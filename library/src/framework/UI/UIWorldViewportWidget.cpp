/*
 * Gives a viewport widget a world to show and manages that world's life. OnShow first asks the
 * world manager for the file's world and loads one only when there is none, then lets the base
 * class show the viewport. LoadedWorld records which case applied, and OnClosed and the destructor
 * tear down only a loaded world. The world is held weakly, so it can vanish while the widget still
 * exists, and each use checks for that.
 */
#include "framework/UI/UIWorldViewportWidget.h"

#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/core/LogOutput.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWorldViewportWidget, &Class_CUIViewportWidget,
                                       return new CUIWorldViewportWidget(CString("unnamed"));)

namespace
{
CGameComponent_WorldManager* WorldManager()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_WorldManager>(Class_CGameComponent_WorldManager);
}

// Null when the file gave no level; LoadWorld hands back an empty world then.
CWorld* LoadOwnWorld(const CFile& file)
{
    CWorld* world = CWorld::LoadWorld(file);
    // A world without a source file is the sign of a failed load; it is deleted here because
    // nobody else has received it yet.
    if (world && world->GetFileSource() == CFile::NonExistant)
    {
        delete world;
        return nullptr;
    }
    return world;
}
} // namespace

CUIWorldViewportWidget::~CUIWorldViewportWidget()
{
    // OnClosed clears the flag, so after a normal close nothing is torn down twice.
    if (LoadedWorld)
        TearDownWorld();
}

void CUIWorldViewportWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIViewportWidget::WriteToXML(element, full);
    element.setAttribute(CString("worldfile"), WorldFile);
}

void CUIWorldViewportWidget::ReadFromXML(const CXmlElement& element)
{
    CUIViewportWidget::ReadFromXML(element);
    // Without the attribute the file set before stays in place.
    if (element.hasAttribute(CString("worldfile")))
        WorldFile = CFile(element.getStringAttribute("worldfile", CString::EmptyString));
}

void CUIWorldViewportWidget::Update(float dt)
{
    CWorld* world = World.Get();
    if (world && world != CGameFramework::Game->GetCurrentWorld())
        world->Update(dt);
    CUIViewportWidget::Update(dt);
}

void CUIWorldViewportWidget::OnShow()
{
    CGameComponent_WorldManager* worlds = WorldManager();
    // A world still held from an earlier show is kept, so showing twice does not load twice.
    if (worlds && WorldFile != CFile::NonExistant && !World)
    {
        World = worlds->GetWorld(WorldFile, false);
        if (CWorld* found = World.Get())
        {
            // A found world already has its own scene graph, so the widget takes over that name
            // instead of making a second graph.
            if (CSceneGraph* graph = CGameFramework::SceneGraphManager.GetSceneGraph(found))
                SceneGraphName = graph->GetName();
        }
        else if (CWorld* loaded = LoadOwnWorld(WorldFile))
        {
            World = loaded;
            LoadedWorld = true;
            CGameFramework* game = CGameFramework::Game;
            loaded->SetGame(game);
            worlds->AddWorld(*loaded);
            auto* graph = new CSceneGraph();
            SceneGraphName = WorldFile.GetRelativePathName(false);
            graph->SetName(SceneGraphName);
            CGameFramework::SceneGraphManager.RegisterSceneGraph(loaded, *graph);
            if (CGameComponent_PhysicsSystem* physics = game->PhysicsSystem.Get())
                if (CPhysicsWorldBase* physicsWorld = physics->CreateWorld(10000.0f, 10000.0f))
                    physics->AddWorld(*physicsWorld, *loaded);
            // Activation waits until the world has its game, manager entry, scene graph and, where
            // available, physics world.
            loaded->Activate();
        }
        else
        {
            CLogOutput::Printf("WARNING: world viewport '%s' could not load '%s'; it shows a plain viewport\n",
                               GetWidgetName().c_str(), WorldFile.GetRelativePathName(false).c_str());
        }
    }
    // Comes last so that SceneGraphName is already set when the base class shows the viewport.
    CUIViewportWidget::OnShow();
}

void CUIWorldViewportWidget::OnClosed()
{
    // The base class closes while the world and its scene graph still exist; the teardown follows.
    CUIViewportWidget::OnClosed();
    if (LoadedWorld)
        TearDownWorld();
    // Also lets go of a found world, which lives on in the manager, so the next show searches
    // again.
    World = nullptr;
    LoadedWorld = false;
}

void CUIWorldViewportWidget::TearDownWorld()
{
    CWorld* world = World.Get();
    if (!world)
        return;
    CGameFramework* game = CGameFramework::Game;
    // The physics world is looked up through the world, so it has to go while the world is still
    // alive. The game may already be gone when the destructor calls this.
    if (CGameComponent_PhysicsSystem* physics = game ? game->PhysicsSystem.Get() : nullptr)
        if (CPhysicsWorldBase* physicsWorld = physics->GetWorld(*world))
            physics->RemoveWorld(*physicsWorld);
    // Fetched before the world is removed, because both the viewport check and the final deletion
    // need it.
    CSceneGraph* graph = CGameFramework::SceneGraphManager.GetSceneGraphByName(SceneGraphName);
    // A found viewport stays; it must not keep drawing a scene graph that is going.
    if (Viewport && graph && Viewport->GetSceneGraph() == graph)
        Viewport->SetSceneGraph(nullptr);
    if (CGameComponent_WorldManager* worlds = WorldManager())
        worlds->RemoveWorld(*world);
    // The manager's list may have held the last reference.
    if (World)
        delete World.Get();
    if (graph)
    {
        // The graph is unregistered before it is deleted, so the scene graph manager does not keep
        // a pointer to freed memory.
        CGameFramework::SceneGraphManager.UnregisterSceneGraph(world);
        delete graph;
    }
}
