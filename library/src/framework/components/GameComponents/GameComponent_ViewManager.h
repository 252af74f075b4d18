#pragma once
// Keeps the viewports, sorted by their sort key, and speaks for them to the rest of the game: finds a player's
// viewport, view or active camera, adds cameras to a player's viewports and fades them in and out. When a local
// player's object enters a world it makes that player's cameras from its templates and publishes each under
// "game.cameras.playercam<index>". After every world update it lets each viewport blend its cameras.

#include "framework/components/GameComponents/Player.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/game/GameComponent.h"

#include <vector>

class CGameComponent_PlayerManager;
class CResourceObject_ObjectTemplate;

class CGameComponent_ViewManager : public CGameComponent, public CPlayerEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_ViewManager(const CIndexedString& name);
    ~CGameComponent_ViewManager() override;

    // "PlayerCameraTemplate" children with "Resource"; reading appends.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Every viewport blends its cameras, the last first.
    void PostWorldUpdate(float dt) override;
    bool UpdateWhenPaused() const override { return true; }
    // "ActivateCamera", "DeactivateCamera", "SetCameraAsDefault", "SetCameraFocusObject", "SetViewportVisible",
    // "StartFullscreenCutscene", "StopFullscreenCutscene".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    // Makes a local player's cameras from the templates.
    void OnPlayerAddedToWorld(CPlayer& player) override;

    // Holds the game's player manager once there is one.
    CGameComponent_PlayerManager* GetPlayerManager();

    // [SECTION] Viewport list
    unsigned int GetNumViewports() const { return static_cast<unsigned int>(Viewports.size()); }
    // Null past the end.
    CViewport* GetViewport(unsigned int index) const
    {
        return index < Viewports.size() ? Viewports[index].Get() : nullptr;
    }
    // The first viewport of exactly that name, or null.
    CViewport* GetViewportByName(const CString& name) const;
    // A listed viewport is kept once; either way it gets the player and the list is sorted again.
    void AddViewport(CViewport* viewport, const CPlayer* player = nullptr);
    // Ascending sort key, equal keys in their order.
    void SortViewports();
    static bool ViewportSortCompare(const CSmartPointer<CViewport>& a, const CSmartPointer<CViewport>& b);
    void RemoveViewport(CViewport& viewport);
    void RemoveAllViewports();
    // With exclusive, every other viewport goes inactive.
    void ActivateViewport(CViewport& viewport, bool exclusive);
    void DeactivateViewport(CViewport& viewport);
    void GetActiveViewports(std::vector<CViewport*>& out) const;
    // Rectangles come from the widgets that own the viewports.
    void LayoutPlayerViews() {}
    void LayoutViews() {}

    // [SECTION] Cameras across viewports. A null player addresses the viewports of no player, except for weights,
    // where it addresses every viewport.
    void AddCamera(CObjectComponent_Camera& camera, const CPlayer* player, float weight);
    void SetCameraWeight(CObjectComponent_Camera& camera, const CPlayer* player, float target, float time);
    void RemoveCamera(CObjectComponent_Camera& camera);
    // Every viewport showing the camera goes active; with exclusive, every other inactive.
    void ActivateCamera(const CObjectComponent_Camera* camera, bool exclusive);
    void DeactivateCamera(const CObjectComponent_Camera* camera);
    void DeactivateAllCameras();
    void GetActiveCameras(std::vector<CObjectComponent_Camera*>& out) const;

    // [SECTION] Per player
    CViewport* GetPlayerViewport(const CPlayer& player) const;
    CViewport* GetPlayerViewport(unsigned int index);
    CClientView* GetCurrentView(const CPlayer& player) const;
    CObjectComponent_Camera* GetActivePlayerCamera(const CPlayer* player) const;
    CObjectComponent_Camera* GetActivePlayerCamera(int index);
    CObjectComponent_Camera* GetDefaultPlayerCamera(const CPlayer* player) const;
    CObjectComponent_Camera* GetDefaultPlayerCamera(int index);
    const CPlayer* GetCameraPlayer(const CObjectComponent_Camera* camera) const;

    unsigned int GetNumPlayerCameraTemplates() const { return static_cast<unsigned int>(PlayerCameraTemplates.size()); }

    // The game property each player camera is published under, followed by its template's index.
    static const char* const PlayerCameraProperty;

private:
    // The viewports a camera call reaches; a copy, since a call may change the list.
    template <class F>
    void ForEachViewport(F fn) const;

    CSmartPointer<CGameComponent_PlayerManager> PlayerManager;
    std::vector<CSmartPointer<CResourceObject_ObjectTemplate>> PlayerCameraTemplates;
    std::vector<CSmartPointer<CViewport>> Viewports;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_ViewManager)
