/*
 * Keeps a list of viewports, each with an optional player, and spreads camera operations over
 * those that match. The list is sorted by SortKey at each addition, and lookups by name, player or
 * camera answer with the first match in list order. The script functions find the running game's
 * view manager and go through the same public methods, while PostWorldUpdate advances the
 * viewports. When a local player enters the world, OnPlayerAddedToWorld builds objects from the
 * templates read from XML and points the player cameras among them at the player. Calls that may
 * change the list run over copies or held references.
 */
#include "framework/components/GameComponents/GameComponent_ViewManager.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

// [SECTION] Script functions
// [SECTION] Construction and XML
// [SECTION] Viewport list
// [SECTION] Cameras across viewports
// [SECTION] Per player
// [SECTION] Player cameras

// The class record is built by the central registration unit.

const char* const CGameComponent_ViewManager::PlayerCameraProperty = "game.cameras.playercam";

// [SECTION] Script functions

namespace
{
const char* const SourceFile = "GameComponent_ViewManager.cpp";

// A missing manager is reported but null is still returned, so a caller has to test the result
// before using it.
CGameComponent_ViewManager* ScriptViewManager()
{
    CGameFramework* game = CGameFramework::Game.Get();
    CGameComponent_ViewManager* views = game ? game->ViewManager.Get() : nullptr;
    if (!views)
    {
        RQWarning(false, "ViewManager", SourceFile, __LINE__, "Assert!");
        RQDebugBreak();
    }
    return views;
}

// Reads script argument 0 as a world object and takes its camera component. Null stands for no
// object as well as for an object without a camera, and the callers then do nothing.
CObjectComponent_Camera* CameraArgument(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    return object ? static_cast<CObjectComponent_Camera*>(object->GetObjectComponent(Class_CObjectComponent_Camera))
                  : nullptr;
}

// The player of the index argument, null when the game has no such player.
const CPlayer* PlayerArgument(CScript* script, int index)
{
    const int player = script->GetIntArgument(index, false, 0);
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    if (!players)
    {
        RQWarning(false, "PlayerManager", SourceFile, __LINE__, "Assert!");
        RQDebugBreak();
        return nullptr;
    }
    // Negative numbers are refused before the cast, which would turn -1 into 4294967295. An index
    // past the last player gives null from GetPlayer.
    return player >= 0 ? players->GetPlayer(static_cast<unsigned int>(player)) : nullptr;
}

// Fades the object's camera to the weight over the blend time, and the player's default camera the other way.
int CrossFadeCamera(CScript* script, bool activate)
{
    CObjectComponent_Camera* camera = CameraArgument(script);
    CGameComponent_ViewManager* views = ScriptViewManager();
    if (!camera || !views)
        return 0;
    // A null player does not stop the fade: AddCamera then reaches only viewports without a
    // player, SetCameraWeight reaches all of them, and no default camera is faded.
    const CPlayer* player = PlayerArgument(script, 1);
    const float time = script->GetFloatArgument(2, false, 0.0f);
    // The default is looked up first: the camera may become one once it is listed.
    CObjectComponent_Camera* fallback = player ? views->GetDefaultPlayerCamera(player) : nullptr;
    // Added with weight 0, so that the fade and not the listing brings the camera in. With a time
    // of 0.5, activation takes this camera to 1 and the default to 0 over that span; deactivation
    // swaps the two targets and lists nothing.
    if (activate)
        views->AddCamera(*camera, player, 0.0f);
    views->SetCameraWeight(*camera, player, activate ? 1.0f : 0.0f, time);
    // When the camera is itself the default, a second call would replace the target just set with
    // its opposite.
    if (fallback && fallback != camera)
        views->SetCameraWeight(*fallback, player, activate ? 0.0f : 1.0f, time);
    return 0;
}

int luaActivateCamera(CScript* script)
{
    return CrossFadeCamera(script, true);
}

int luaDeactivateCamera(CScript* script)
{
    return CrossFadeCamera(script, false);
}

int luaSetCameraAsDefault(CScript* script)
{
    CObjectComponent_Camera* camera = CameraArgument(script);
    CGameComponent_ViewManager* views = ScriptViewManager();
    if (!camera || !views)
        return 0;
    const int index = script->GetIntArgument(1, false, 0);
    // The default belongs to a viewport, so an index without a player, or a player without a
    // viewport, leaves everything as it was.
    if (CViewport* viewport = index >= 0 ? views->GetPlayerViewport(static_cast<unsigned int>(index)) : nullptr)
        viewport->SetCameraAsDefault(*camera);
    return 0;
}

int luaSetCameraFocusObject(CScript* script)
{
    CWorldObjectBase* cameraObject = script->GetWorldObjectArgument(0, false, nullptr);
    CWorldObjectBase* focus = script->GetWorldObjectArgument(1, false, nullptr);
    // The object itself must be a player camera; one that merely carries a camera component is
    // ignored.
    if (!cameraObject || !focus || !cameraObject->GetClass().IsA(Class_CPlayerCamera))
        return 0;
    if (auto* camera = dynamic_cast<CPlayerCamera*>(cameraObject))
        camera->SetFocusObject(focus);
    return 0;
}

int luaSetViewportVisible(CScript* script)
{
    const CString name = script->GetStringArgument(0, false, CString::EmptyString);
    const bool visible = script->GetBoolArgument(1, false, false);
    CGameComponent_ViewManager* views = ScriptViewManager();
    if (!views)
        return 0;
    // The loop does not stop at the first match: nothing here keeps names unique, so all viewports
    // sharing the name change. Visible is a separate flag from Active, which stays as it is.
    for (unsigned int i = 0; i < views->GetNumViewports(); ++i)
        if (CViewport* viewport = views->GetViewport(i))
            if (viewport->GetName() == name)
                viewport->Visible = visible;
    return 0;
}

int luaFullscreenCutscene(CScript*)
{
    ScriptViewManager();
    return 0;
}

// The pair of nulls ends the table, so a new function goes before it.
const ScriptFuncInfo ViewManagerLuaFuncs[] = {
    {luaActivateCamera, "ActivateCamera"},
    {luaDeactivateCamera, "DeactivateCamera"},
    {luaSetCameraAsDefault, "SetCameraAsDefault"},
    {luaSetCameraFocusObject, "SetCameraFocusObject"},
    {luaSetViewportVisible, "SetViewportVisible"},
    {luaFullscreenCutscene, "StartFullscreenCutscene"},
    {luaFullscreenCutscene, "StopFullscreenCutscene"},
    {nullptr, nullptr},
};
} // namespace

// The instance is not needed: the functions are free ones that look up the running game's view
// manager at each call.
void CGameComponent_ViewManager::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(ViewManagerLuaFuncs);
}

// [SECTION] Construction and XML

CGameComponent_ViewManager::CGameComponent_ViewManager(const CIndexedString& name)
    : CGameComponent(name), CPlayerEventListener(true)
{
    // This is only a first try. The player manager may not exist yet when this component is built,
    // and GetPlayerManager looks again on later calls until it finds one.
    GetPlayerManager();
}

CGameComponent_ViewManager::~CGameComponent_ViewManager()
{
    Viewports.clear();
    PlayerCameraTemplates.clear();
    PlayerManager = nullptr;
}

CGameComponent_PlayerManager* CGameComponent_ViewManager::GetPlayerManager()
{
    // Looked up on demand and kept once found. Because this fills a member, the lookups by player
    // index cannot be const, and they must cope with null.
    if (!PlayerManager)
        if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
            PlayerManager = players;
    return PlayerManager.Get();
}

// Templates are appended to those already held, so reading the same element twice lists them
// twice. Their order matters: a template's place in the list becomes the number in the property
// name of its camera.
void CGameComponent_ViewManager::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("PlayerCameraTemplate"))
            continue;
        const CString path = child->getStringAttribute("Resource", CString::EmptyString);
        if (path.empty())
            continue;
        auto* found = dynamic_cast<CResourceObject_ObjectTemplate*>(
            CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
        const CObjectBase* prototype = found ? found->TemplateObject.Get() : nullptr;
        // Checked at load time so that only templates whose prototype is a world object are
        // listed; others are dropped without a warning.
        if (prototype && prototype->GetClass().IsA(Class_CWorldObjectBase))
            PlayerCameraTemplates.emplace_back(found);
    }
}

void CGameComponent_ViewManager::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    for (const CSmartPointer<CResourceObject_ObjectTemplate>& entry : PlayerCameraTemplates)
    {
        auto* child = new CXmlElement(CString("PlayerCameraTemplate"));
        const CFile file = entry ? entry->GetFileSource() : CFile::NonExistant;
        child->setAttribute("resource", file.GetRelativePathName(false));
        element.addChildElement(child);
    }
}

void CGameComponent_ViewManager::PostWorldUpdate(float dt)
{
    CGameComponent::PostWorldUpdate(dt);
    // A viewport is held while it updates: nothing it calls can delete it under its feet.
    for (size_t i = Viewports.size(); i-- > 0;)
    {
        // An update may remove several viewports at once. If a list of 5 shrinks to 2 while index
        // 4 updates, indices 3 and 2 are skipped and the walk resumes at 1.
        if (i >= Viewports.size())
            continue;
        CSmartPointer<CViewport> viewport = Viewports[i];
        if (viewport)
            viewport->Update(dt);
    }
}

// [SECTION] Viewport list

template <class F>
void CGameComponent_ViewManager::ForEachViewport(F fn) const
{
    // The copied pointers keep the viewports alive and the loop valid whatever fn does to the
    // list. A viewport that fn removes is still visited, and one that it adds is not.
    const std::vector<CSmartPointer<CViewport>> viewports = Viewports;
    for (const CSmartPointer<CViewport>& viewport : viewports)
        if (viewport)
            fn(*viewport);
}

CViewport* CGameComponent_ViewManager::GetViewportByName(const CString& name) const
{
    for (const CSmartPointer<CViewport>& viewport : Viewports)
        if (viewport && viewport->GetName() == name)
            return viewport.Get();
    return nullptr;
}

void CGameComponent_ViewManager::AddViewport(CViewport* viewport, const CPlayer* player)
{
    if (!viewport)
        return;
    // The comparison is by client view, not by the viewport's own address, so a view is listed at
    // most once through this method. Adding a listed viewport again gives it the new player and
    // sorts the list anew.
    auto found = std::find_if(Viewports.begin(), Viewports.end(), [&](const CSmartPointer<CViewport>& listed) {
        return listed && &listed->GetClientView() == &viewport->GetClientView();
    });
    if (found == Viewports.end())
        Viewports.emplace_back(viewport);
    viewport->SetPlayer(player);
    SortViewports();
}

bool CGameComponent_ViewManager::ViewportSortCompare(const CSmartPointer<CViewport>& a,
                                                     const CSmartPointer<CViewport>& b)
{
    return a && b && a->SortKey < b->SortKey;
}

void CGameComponent_ViewManager::SortViewports()
{
    // Lower keys come first, and the sort is stable, so viewports with equal keys keep their
    // present order. A changed SortKey has no effect on the list until the next sort.
    std::stable_sort(Viewports.begin(), Viewports.end(), ViewportSortCompare);
}

void CGameComponent_ViewManager::RemoveViewport(CViewport& viewport)
{
    for (size_t i = 0; i < Viewports.size(); ++i)
        if (Viewports[i].Get() == &viewport)
        {
            // The list is consistent before the viewport can go.
            CSmartPointer<CViewport> hold = &viewport;
            Viewports.erase(Viewports.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void CGameComponent_ViewManager::RemoveAllViewports()
{
    // The member list is emptied before the references are dropped at the end of the scope, so
    // code run by a viewport's destruction meets an empty list and not one half cleared.
    std::vector<CSmartPointer<CViewport>> gone;
    gone.swap(Viewports);
}

void CGameComponent_ViewManager::ActivateViewport(CViewport& viewport, bool exclusive)
{
    // The viewport need not be in the list to be switched on; exclusive then switches off the
    // listed ones other than it.
    viewport.Active = true;
    if (exclusive)
        for (const CSmartPointer<CViewport>& other : Viewports)
            if (other && other.Get() != &viewport)
                other->Active = false;
}

void CGameComponent_ViewManager::DeactivateViewport(CViewport& viewport)
{
    // Unlike activation, this touches only a viewport found in the list; the flag of an unlisted
    // one stays as it is.
    for (const CSmartPointer<CViewport>& listed : Viewports)
        if (listed.Get() == &viewport)
        {
            listed->Active = false;
            return;
        }
}

void CGameComponent_ViewManager::GetActiveViewports(std::vector<CViewport*>& out) const
{
    // Earlier contents of the vector are dropped. The pointers handed out hold no reference, so
    // they are good only as long as something else keeps the viewports.
    out.clear();
    for (const CSmartPointer<CViewport>& viewport : Viewports)
        if (viewport && viewport->Active)
            out.push_back(viewport.Get());
}

// [SECTION] Cameras across viewports

void CGameComponent_ViewManager::AddCamera(CObjectComponent_Camera& camera, const CPlayer* player, float weight)
{
    // The player must match exactly, null included: a null player means the viewports without a
    // player, not all of them as in SetCameraWeight.
    ForEachViewport([&](CViewport& viewport) {
        if (viewport.GetPlayer() == player)
            viewport.AddCamera(camera, weight);
    });
}

void CGameComponent_ViewManager::SetCameraWeight(CObjectComponent_Camera& camera, const CPlayer* player, float target,
                                                 float time)
{
    // Here a null player widens the call. With one viewport for player A, one for B and one
    // without a player, passing A reaches one viewport and passing null reaches all three.
    ForEachViewport([&](CViewport& viewport) {
        if (!player || viewport.GetPlayer() == player)
            viewport.SetCameraWeight(camera, target, time);
    });
}

void CGameComponent_ViewManager::RemoveCamera(CObjectComponent_Camera& camera)
{
    // The viewports' entries may hold the camera's last references.
    CSmartPointer<CObjectComponent_Camera> hold = &camera;
    ForEachViewport([&](CViewport& viewport) { viewport.RemoveCamera(camera); });
}

void CGameComponent_ViewManager::ActivateCamera(const CObjectComponent_Camera* camera, bool exclusive)
{
    for (const CSmartPointer<CViewport>& viewport : Viewports)
    {
        if (!viewport)
            continue;
        // Each viewport containing the camera is switched on, and with exclusive the rest go off
        // in the same pass. A null camera matches nothing, so null with exclusive switches them
        // all off, and null without it changes nothing.
        if (camera && viewport->ContainsCamera(*camera))
            viewport->Active = true;
        else if (exclusive)
            viewport->Active = false;
    }
}

void CGameComponent_ViewManager::DeactivateCamera(const CObjectComponent_Camera* camera)
{
    if (!camera)
        return;
    for (const CSmartPointer<CViewport>& viewport : Viewports)
        if (viewport && viewport->ContainsCamera(*camera))
        {
            // Only the first viewport containing the camera is switched off; a later one that
            // contains it too keeps its state.
            viewport->Active = false;
            return;
        }
}

void CGameComponent_ViewManager::DeactivateAllCameras()
{
    ForEachViewport([](CViewport& viewport) { viewport.DeactivateAllCameras(); });
}

void CGameComponent_ViewManager::GetActiveCameras(std::vector<CObjectComponent_Camera*>& out) const
{
    out.clear();
    // Weights play no part, so cameras faded to 0 are included, and a camera held by two active
    // viewports appears twice.
    for (const CSmartPointer<CViewport>& viewport : Viewports)
        if (viewport && viewport->Active)
            for (const CWeightedCamera& entry : viewport->GetCameras())
                out.push_back(entry.Camera.Get());
}

// [SECTION] Per player

CViewport* CGameComponent_ViewManager::GetPlayerViewport(const CPlayer& player) const
{
    for (const CSmartPointer<CViewport>& viewport : Viewports)
        if (viewport && viewport->GetPlayer() == &player)
            return viewport.Get();
    return nullptr;
}

CViewport* CGameComponent_ViewManager::GetPlayerViewport(unsigned int index)
{
    // The index is first turned into a player, whose viewport is then searched for, so null can
    // mean no manager, no such player or no viewport.
    CGameComponent_PlayerManager* players = GetPlayerManager();
    const CPlayer* player = players ? players->GetPlayer(index) : nullptr;
    return player ? GetPlayerViewport(*player) : nullptr;
}

CClientView* CGameComponent_ViewManager::GetCurrentView(const CPlayer& player) const
{
    CViewport* viewport = GetPlayerViewport(player);
    return viewport ? &viewport->GetClientView() : nullptr;
}

CObjectComponent_Camera* CGameComponent_ViewManager::GetActivePlayerCamera(const CPlayer* player) const
{
    if (!player)
        return nullptr;
    // The front entry of the viewport's camera list is the answer, whatever its weight. A viewport
    // that is inactive or has no cameras is passed over in favour of the player's next one.
    for (const CSmartPointer<CViewport>& viewport : Viewports)
        if (viewport && viewport->Active && !viewport->GetCameras().empty() && viewport->GetPlayer() == player)
            return viewport->GetCameras().front().Camera.Get();
    return nullptr;
}

CObjectComponent_Camera* CGameComponent_ViewManager::GetActivePlayerCamera(int index)
{
    CGameComponent_PlayerManager* players = GetPlayerManager();
    return players && index >= 0 ? GetActivePlayerCamera(players->GetPlayer(static_cast<unsigned int>(index)))
                                 : nullptr;
}

CObjectComponent_Camera* CGameComponent_ViewManager::GetDefaultPlayerCamera(const CPlayer* player) const
{
    if (!player)
        return nullptr;
    // Active is not looked at, unlike in GetActivePlayerCamera, so a switched-off viewport can
    // supply the default too. CrossFadeCamera relies on this lookup for the camera it fades the
    // other way.
    for (const CSmartPointer<CViewport>& viewport : Viewports)
        if (viewport && viewport->GetPlayer() == player && !viewport->GetCameras().empty())
            return viewport->GetDefaultCamera();
    return nullptr;
}

CObjectComponent_Camera* CGameComponent_ViewManager::GetDefaultPlayerCamera(int index)
{
    CGameComponent_PlayerManager* players = GetPlayerManager();
    return players && index >= 0 ? GetDefaultPlayerCamera(players->GetPlayer(static_cast<unsigned int>(index)))
                                 : nullptr;
}

const CPlayer* CGameComponent_ViewManager::GetCameraPlayer(const CObjectComponent_Camera* camera) const
{
    if (!camera)
        return nullptr;
    // The first viewport containing the camera decides. Null therefore also comes back when that
    // viewport has no player, not just when the camera is in none.
    for (const CSmartPointer<CViewport>& viewport : Viewports)
        if (viewport && viewport->ContainsCamera(*camera))
            return viewport->GetPlayer();
    return nullptr;
}

// [SECTION] Player cameras

void CGameComponent_ViewManager::OnPlayerAddedToWorld(CPlayer& player)
{
    CGameFramework* game = CGameFramework::Game.Get();
    CWorld* world = game ? game->GetCurrentWorld() : nullptr;
    CWorldObjectBase* playerObject = player.GetWorldObject();
    if (!world || !playerObject)
        return;
    CGameComponent_PlayerManager* players = GetPlayerManager();
    // The index serves only to prove that the player is registered; the properties written below
    // are numbered by template, not by player.
    const int index = players ? players->GetPlayerIndex(&player) : -1;
    if (index < 0)
    {
        RQWarning(false, "index >= 0", SourceFile, __LINE__, "Assert!");
        RQDebugBreak();
        return;
    }
    if (!player.IsLocal())
        return;
    // Over a copy: adding a camera to the world runs its scripts, which may read templates again.
    const std::vector<CSmartPointer<CResourceObject_ObjectTemplate>> templates = PlayerCameraTemplates;
    for (size_t j = 0; j < templates.size(); ++j)
    {
        const CResourceObject_ObjectTemplate* cameraTemplate = templates[j].Get();
        if (!cameraTemplate || !cameraTemplate->TemplateObject)
            continue;
        CObjectBase* made = cameraTemplate->CreateObjectInstance(&Class_CWorldObjectBase);
        // Held from here on, so the object stays valid for the rest of this pass even if scripts
        // take it out of the world during AddObject.
        CSmartPointer<CWorldObjectBase> object = dynamic_cast<CWorldObjectBase*>(made);
        if (!object)
        {
            // The instance can be of a class that is not a world object. The smart pointer is then
            // null and does not own it, so it is deleted by hand; deleting null does nothing.
            delete made;
            continue;
        }
        object->SetTemplate(cameraTemplate);
        // Read before the object is moved: the position stored in the template serves below as the
        // camera's offset from the player.
        const C3DVector offset = object->GetPosition();
        object->SetTransient(true);
        world->AddObject(*object, true);
        // The world's scripts may have taken the player's object away meanwhile.
        playerObject = player.GetWorldObject();
        if (!playerObject)
            return;
        const C3DVector at = playerObject->GetPosition();
        // Objects of any class start at the player's position; only player cameras are moved on
        // from there.
        object->SetPosition(at);
        if (object->GetClass().IsA(Class_CPlayerCamera))
            if (auto* camera = dynamic_cast<CPlayerCamera*>(object.Get()))
            {
                const CObjectComponent_WorldEntryPoint* entry = player.GetEntryPoint();
                // A squared length above 1e-4 means a length above 0.01, so a nearly zero
                // CameraPosition counts as not set and the template's offset is used. With the
                // player at (10, 0, 5) and a CameraPosition of (0, 3, -8), the camera goes to (10,
                // 3, -3).
                if (entry && entry->CameraPosition.GetMagnitudeSquared() > 1e-4f)
                    camera->MoveToPosition(at + entry->CameraPosition);
                else
                    camera->MoveToPosition(at + offset);
                camera->SetFocusObject(playerObject);
            }
        // The number is the template's slot and skipped slots still count: if template 0 yields no
        // object, template 1 is still published as game.cameras.playercam1.
        game->GetGameProperties().SetProperty(CString(PlayerCameraProperty) + CString(static_cast<unsigned int>(j)),
                                              CProperty_ObjectReference(object.Get()));
    }
}
