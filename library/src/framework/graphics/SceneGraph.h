#pragma once
// A scene of drawables, drawn through its priority groups. Drawables are cut into scene atoms and filed into the
// thirteen groups, each with three passes of buckets by material. Changes of attached drawables are only queued and
// worked off at the start of the next viewport render. The scene graph also keeps the scene lights, one global fog,
// four user clip planes and the potentially-visible-set volumes. Owners name their scene graphs so that game
// descriptions can find them. Main thread only.
//
// [SECTION] CSceneGraph: structure and attachment
// [SECTION] Lights, fog, clip planes
// [SECTION] PVS volumes and picking

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "Platform/opengles/ClientRenderStateManager.h"
#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/RenderPriorityGroup.h"
#include "framework/graphics/SceneAtom.h"
#include "framework/math/Color.h"
#include "framework/math/Frustum.h"
#include "framework/math/Plane.h"

#include <map>
#include <vector>

class CClientView;
class CGraphicsObjectBase;
class CGraphicsObject_Debug;
class CGraphicsObject_DebugText;
class CClientWindow;
class CGraphicsObject_Light;
class CPVSVolume;
class CResourceObject_Material;
class CResourceObject_Texture;
class CViewport;

class CSceneGraph
{
public:
    // [SECTION] CSceneGraph: structure and attachment

    // The thirteen priority groups in drawing order, the screen view and the debug-text drawable.
    CSceneGraph();
    // Drawables still attached are reported, and their links cleared so that they do not come back to it.
    virtual ~CSceneGraph();

    CSceneGraph(const CSceneGraph&) = delete;
    CSceneGraph& operator=(const CSceneGraph&) = delete;

    const CString& GetName() const { return Name; }
    void SetName(const CString& name) { Name = name; }

    // The group of that name whose opaque flag matches; else the first of that name; else null.
    CRenderPriorityGroup* GetPriorityGroup(const CIndexedString& name, bool opaque) const;
    const std::vector<CRenderPriorityGroup*>& GetPriorityGroups() const { return PriorityGroups; }

    // Files the drawable's new atoms in the groups of its priority-group name; a drawable already attached has its
    // old atoms taken out first.
    void AddGraphicsObject(CGraphicsObjectBase& object);
    // Takes its atoms out and clears its link; the drawable keeps its atom list. Unknown drawables are ignored.
    void RemoveGraphicsObject(CGraphicsObjectBase& object);
    // Queue the drawable (once until the next render) for new atoms, or for a transform refresh of its atoms.
    void ReattachGraphicsObject(CGraphicsObjectBase& object);
    void UpdateTransform(CGraphicsObjectBase& object);
    // Works off both queues; called at the start of every viewport render.
    void UpdateSceneGraphElements();
    bool IsGraphicsObjectAttached(const CGraphicsObjectBase& object) const
    {
        return GraphicsObjects.find(const_cast<CGraphicsObjectBase*>(&object)) != GraphicsObjects.end();
    }

    // Translucent atoms go to the translucent group, every other one to the opaque group, each in its own pass; lit
    // atoms get the current scene lights.
    void AddSceneAtoms(CRenderPriorityGroup* opaque, CRenderPriorityGroup* translucent,
                       const std::vector<CSmartPointer<CSceneAtom>>& atoms);
    void RemoveSceneAtoms(CRenderPriorityGroup* opaque, CRenderPriorityGroup* translucent,
                          const std::vector<CSmartPointer<CSceneAtom>>& atoms);

    // True when one of the material's passes has a shader with dynamic lighting.
    static bool IsLitMaterial(const CResourceObject_Material* material);

    // The scene graph's own debug drawables, attached to it for its whole life.
    CGraphicsObject_Debug* GetDebugObject() const { return DebugObject.Get(); }
    CGraphicsObject_DebugText* GetDebugText() const { return DebugText.Get(); }
    // Orthographic, (0, 0) to (1, 1): for the screen-space groups and 2D debug text.
    CClientView* GetScreenView() const { return ScreenView; }

    // The material and texture drawn with where an atom or stage has none, made on first use and registered with
    // the resource manager.
    static CResourceObject_Material* GetDefaultMaterial();
    static CResourceObject_Texture* GetDefaultTexture();
    static void InitDefaultMaterial();
    static void InitDefaultTexture();
    // Lets go of both before the resource manager goes.
    static void ReleaseDefaults();

    // Frames drawn so far; drawables compare against it to know whether they were drawn last frame.
    static unsigned int RenderedFrameCount;

    // [SECTION] Rendering a viewport

    // Draws the viewport's view of the scene into its render target, the debug text on top. The flag is handed to
    // every drawable's RenderAtom.
    void RenderViewport(CViewport& viewport, bool flag);
    // Works off the queues and sends the frame's render states, lights, fog and clip planes.
    void PreRender();
    // Every priority group into the current target, in the active view.
    void Render(bool flag);
    // One pass of one group; the number of atoms drawn. Material-sorted: bucket by bucket. Node-sorted: along the
    // group's sort axis, largest key first, only atoms of every view or of the active one.
    int RenderMaterialSortedAtomicPass(CRenderPriorityGroup& group, ERenderPass pass, bool flag) const;
    int RenderNodeSortedAtomicPass(CRenderPriorityGroup& group, ERenderPass pass, bool flag) const;
    int RenderSceneAtom(CRenderPriorityGroup& group, CSceneAtom* atom, bool flag) const;
    // Where a walk found an atom: its bucket and entry there, and its place among every entry walked. Both stay valid
    // while the pass is walked.
    struct CAtomPlace
    {
        CSortedSceneAtoms* Bucket;
        unsigned int Index;
        unsigned int Position;
    };
    // Calls visit(atom, place) for each atom of the group's pass that is there, owned, visible and not culled in the
    // view, in filing order; with ofViewOnly, only atoms of every view or of this one. Atoms filed while the pass is
    // walked wait for the next walk.
    template <class Visit>
    void ForEachDrawableAtom(CRenderPriorityGroup& group, ERenderPass pass, CClientView& view, bool ofViewOnly,
                             Visit visit) const;
    // PVS, distance and frustum culling.
    bool IsCulled(CSceneAtom* atom, CClientView& view, CRenderPriorityGroup& group) const;
    // Only the 2D debug text, over the whole window.
    void RenderDebugTextObject(CClientWindow* window, bool flag) const;
    // Every drawable over the whole window in screen coordinates (0..1 across and down), without clearing: a graph
    // of screen-space drawables such as the UI's, drawn after the viewports. Nothing before the renderer has started.
    void RenderOverWindow(CClientWindow& window, bool flag);

    // [SECTION] Lights, fog, clip planes

    struct CUserClipPlane
    {
        CPlane Plane = CPlane(0.0f, 0.0f, 0.0f, 0.0f);
        bool Enabled = false;
    };

    // Appends the light (owned from then on) and gives its 1-based index to every lit atom.
    void AddLight(CGraphicsObject_Light& light);
    // Takes the light out and its index off the lit atoms; later lights keep their indices.
    void RemoveLight(CGraphicsObject_Light& light);
    // Null outside the list, and for a record destroyed while listed.
    CGraphicsObject_Light* GetLight(int index) const;
    unsigned int GetNumActiveLights() const { return static_cast<unsigned int>(Lights.size()); }
    // Gives the renderer the lights (as many as it has slots, in list order), the fog and the clip planes.
    void SendLightsFogAndClipPlanesToRenderer() const;

    void EnableGlobalFog(bool enable) { GlobalFogEnabled = enable; }
    bool IsGlobalFogEnabled() const { return GlobalFogEnabled; }
    void SetGlobalFogAttenuationMode(EFogAttenuationMode mode) { FogMode = mode; }
    EFogAttenuationMode GetGlobalFogAttenuationMode() const { return FogMode; }
    void SetGlobalFogDistances(float start, float end)
    {
        FogStart = start;
        FogEnd = end;
    }
    float GetGlobalFogStart() const { return FogStart; }
    float GetGlobalFogEnd() const { return FogEnd; }
    void SetGlobalFogColor(const CColor& color) { FogColor = color; }
    const CColor& GetGlobalFogColor() const { return FogColor; }
    void SetGlobalFogDensity(float density) { FogDensity = density; }
    float GetGlobalFogDensity() const { return FogDensity; }

    // Indices 4 and above are ignored. Disabling keeps the plane.
    void EnableGlobalClipPlane(unsigned int index, const CPlane& plane);
    void DisableGlobalClipPlane(unsigned int index);
    const CUserClipPlane& GetGlobalClipPlane(unsigned int index) const { return UserClipPlanes[index % 4]; }

    // [SECTION] PVS volumes and picking

    // The scene graph keeps only the pointer: a volume is removed before it is freed. A second add is reported.
    void AddPVSVolume(CPVSVolume& volume);
    void RemovePVSVolume(CPVSVolume& volume);
    const std::vector<CPVSVolume*>& GetPVSVolumes() const { return PVSVolumes; }
    // Starts a new pass and marks every volume that holds the view's position, faces included.
    void CalculatePVSVisiblity(const CClientView& view);
    // Marked in the latest pass.
    bool IsPVSVolumeVisible(const CPVSVolume* volume) const;

    // The render ID drawn at the point (fractions of the viewport's render target), 0 for none.
    unsigned int GetRenderIDAtPoint(const CViewport& viewport, const C2DVector& point) const;
    // The render IDs in the box (fractions of the render target); whether there were any.
    bool GetRenderIDsInBox(std::vector<unsigned int>& ids, const CViewport& viewport, const C2DBounds& box) const;

    // Raised by every PVS pass; only grows.
    static int PVSVisiblityID;

    // Present for callers that guard a scene graph; none of its own operations takes it.
    CThreadCriticalSection Lock;
    CColor ClearColor = CColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The view being drawn; set only while a viewport renders.
    CClientView* ActiveView = nullptr;
    bool PVSCullingEnabled = true;
    // False: the profiler is paused while this scene graph renders.
    bool ProfileRendering = true;

private:
    // What a drawable's atoms were filed with: removal takes them out of these groups even when its group name has
    // changed since.
    struct CAttachment
    {
        std::vector<CSmartPointer<CSceneAtom>> Atoms;
        CRenderPriorityGroup* Opaque = nullptr;
        CRenderPriorityGroup* Translucent = nullptr;
    };
    using CQueue = std::vector<CWeakPointer<CGraphicsObjectBase>>;
    using CAttachments = std::map<CGraphicsObjectBase*, CAttachment>;

    // Appends the drawable unless its mark says this scene graph has it queued already.
    void Enqueue(CQueue& queue, CSceneGraph*& mark, CGraphicsObjectBase& object);
    // Clears the marks of the live drawables in the queue that point here, then empties it.
    void ClearQueue(CQueue& queue, CSceneGraph* CGraphicsObjectBase::*mark);
    // Files the atoms in, or takes them out of, the passes of the group pair, with their light influences.
    void FileSceneAtoms(CRenderPriorityGroup* opaque, CRenderPriorityGroup* translucent,
                        const std::vector<CSmartPointer<CSceneAtom>>& atoms, bool add);
    // Calls the action on every live atom of every lit bucket.
    template <typename Action>
    void ForEachLitAtom(Action action);

    // An emptied entry for an attachment: a kept one when there is one, else a new one.
    CAttachments::node_type TakeAttachmentEntry(CGraphicsObjectBase& object);
    // Kept for the next attachment while there is room: a drawable attached again takes no block for its entry.
    void KeepAttachmentEntry(CAttachments::node_type entry);

    CString Name;
    CAttachments GraphicsObjects;
    static const size_t KeptAttachmentEntries = 8;
    CAttachments::node_type KeptEntries[KeptAttachmentEntries];
    size_t KeptEntryCount = 0;
    std::vector<CSmartPointer<CGraphicsObject_Light>> Lights;
    CQueue ReattachQueue;
    CQueue TransformQueue;
    // The transform queue's entries while UpdateSceneGraphElements walks them.
    CQueue TransformWork;
    CClientView* ScreenView = nullptr;
    std::vector<CPVSVolume*> PVSVolumes;
    bool GlobalFogEnabled = false;
    CColor FogColor = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    // As the renderer's state manager starts.
    float FogStart = 0.0f;
    float FogEnd = 0.0f;
    float FogDensity = 0.0f;
    EFogAttenuationMode FogMode = FOG_Linear;
    CUserClipPlane UserClipPlanes[4];
    std::vector<CRenderPriorityGroup*> PriorityGroups;
    CSmartPointer<CGraphicsObject_Debug> DebugObject;
    CSmartPointer<CGraphicsObject_DebugText> DebugText;

    static CSmartPointer<CResourceObject_Material> DefaultMaterial;
    static CSmartPointer<CResourceObject_Texture> DefaultTexture;
};
