#pragma once
// The base of every drawable: what a scene graph needs to file and draw one without knowing its kind. A drawable
// cuts itself into scene atoms (GenerateSceneAtoms), draws one atom (RenderAtom) and bounds one
// (CalculateAtomSphereBounds). Changes of group, owner view or materials while attached only queue a re-attach;
// whoever moves an attached drawable calls CSceneGraph::UpdateTransform with it.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/ObjectBase.h"
#include "framework/graphics/SceneAtom.h"
#include "framework/math/Box.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <map>
#include <vector>

class CClientView;
class CPVSVolume;
class CResourceObject_Material;
class CSceneGraph;

class CGraphicsObjectBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Takes the next render ID.
    explicit CGraphicsObjectBase(const CIndexedString& name);
    CGraphicsObjectBase(const CGraphicsObjectBase&) = delete;
    // Leaves the scene graph first when attached.
    ~CGraphicsObjectBase() override;

    // Everything of the other drawable's description, the render ID included; the target keeps its own attachment
    // (scene-graph link and atoms), which belongs to it as a live object.
    CGraphicsObjectBase& operator=(const CGraphicsObjectBase& other);

    // "ID: <render ID>" after the base lines.
    void GetDebugText(std::vector<CString>& lines) const override;
    // A new, unattached object of this class with this one's state; the caller owns it.
    virtual CGraphicsObjectBase* Duplicate() const;

    // Grows the slots to index + 1 when needed; a changed slot re-attaches an attached drawable.
    virtual void SetMaterial(CResourceObject_Material* material, unsigned int index);
    // Past the end: the last slot; null without slots.
    virtual CResourceObject_Material* GetMaterial(unsigned int index) const;
    virtual unsigned int GetNumMaterials() const;
    // Grows with empty slots or cuts; no re-attach.
    virtual void SetNumMaterials(unsigned int count);
    // One atom per material slot (one for none), each with the slot's material and the slot as index.
    virtual void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms);
    virtual void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag);
    // A point at the atom's translation.
    virtual void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const;

    const CIndexedString& GetPriorityGroup() const { return PriorityGroup; }
    void SetPriorityGroup(const CIndexedString& group);
    CClientView* GetOwnerView() const { return OwnerView; }
    void SetOwnerView(CClientView* view);
    // Does not switch UseCustomScissorBox.
    void SetCustomScissorBox(const C2DBox& box) { CustomScissorBox = box; }
    const C2DBox& GetCustomScissorBox() const { return CustomScissorBox; }

    void SetShaderVariable(const CIndexedString& name, const C4DVector& value) { ShaderVariables[name] = value; }
    // Created as (0, 0, 0, 0) when it did not exist, and sent from then on.
    C4DVector& GetShaderVariable(const CIndexedString& name) { return ShaderVariables[name]; }
    // Every variable, in name order.
    void SendShaderVariablesToRenderer() const;

    // The volumes are not told.
    void AddToPVSVolume(CPVSVolume& volume);
    void RemoveFromPVSVolume(CPVSVolume& volume);
    const std::vector<CPVSVolume*>& GetPVSVolumes() const { return PVSVolumes; }

    unsigned int GetRenderID() const { return RenderID; }
    CSceneGraph* GetSceneGraph() const { return SceneGraph; }
    const std::vector<CSmartPointer<CSceneAtom>>& GetSceneAtoms() const { return SceneAtoms; }

    // Render IDs count from 1; 0 means no drawable.
    static unsigned int NextRenderID;

    // Read and written directly by the scene graph and by owners.
    CThreadCriticalSection Lock;
    // Set and cleared by the scene graph.
    CSceneGraph* SceneGraph = nullptr;
    // The scene graph whose re-attach or transform queue holds the drawable, so that queueing checks no list; never
    // copied, since a copy sits in no queue.
    CSceneGraph* ReattachQueuedIn = nullptr;
    CSceneGraph* TransformQueuedIn = nullptr;
    C3DVector Position;
    CQuaternion Rotation;
    C3DVector Scale = C3DVector(1.0f, 1.0f, 1.0f);
    // Not owned; when set, atoms take it instead of position, rotation and scale.
    const CMatrix4* CustomTransform = nullptr;
    unsigned int RenderID;
    float TranslucentSortBias = 0.0f;
    float MinCullDistance = 0.0f;
    // Distance culling only applies above 0.
    float MaxCullDistance = -1.0f;
    unsigned int ShaderLOD = 0;
    // The frame counter of the frame in which an atom was last drawn.
    unsigned int LastRenderedFrame = 0;
    bool Visible : 1;
    bool CullingEnabled : 1;
    bool UseCustomScissorBox : 1;
    // The atoms of the last attachment, regenerated at the next.
    std::vector<CSmartPointer<CSceneAtom>> SceneAtoms;

    // Set by the scene graph around an attachment's generation: from the first call on, the atoms NewSceneAtom hands
    // out are the last attachment's atoms made over, as far as nothing else holds them (a re-attach then takes no
    // block); after the second, every atom is new.
    void BeginSceneAtomReuse() { NextReusedAtom = 0; }
    void EndSceneAtomReuse() { NextReusedAtom = NoAtomReuse; }

protected:
    // The atom a generation adds: a kept one of the last attachment made over, else a new one.
    CSceneAtom* NewSceneAtom(const CClientView* view, const CResourceObject_Material* material, unsigned int index);

    // Queues a re-attach when attached.
    void Reattach();

private:
    static const size_t NoAtomReuse = static_cast<size_t>(-1);
    // The next entry of SceneAtoms a generation may make over, or NoAtomReuse.
    size_t NextReusedAtom = NoAtomReuse;
    CClientView* OwnerView = nullptr;
    std::vector<CPVSVolume*> PVSVolumes;
    C2DBox CustomScissorBox;
    CIndexedString PriorityGroup;
    std::vector<CSmartPointer<CResourceObject_Material>> Materials;
    std::map<CIndexedString, C4DVector> ShaderVariables;
};

// Watches a drawable across a call into it: Alive() turns false when the drawable is destroyed meanwhile. Unlike a
// weak pointer it registers with nothing, so a draw loop can afford one per atom. A thread's watches form a stack.
class CGraphicsObjectWatch
{
public:
    explicit CGraphicsObjectWatch(const CGraphicsObjectBase& object) : Object(&object), Outer(Innermost)
    {
        Innermost = this;
    }
    ~CGraphicsObjectWatch() { Innermost = Outer; }
    CGraphicsObjectWatch(const CGraphicsObjectWatch&) = delete;
    CGraphicsObjectWatch& operator=(const CGraphicsObjectWatch&) = delete;

    bool Alive() const { return Object != nullptr; }
    // Called by a dying drawable.
    static void Forget(const CGraphicsObjectBase& object)
    {
        for (CGraphicsObjectWatch* watch = Innermost; watch; watch = watch->Outer)
            if (watch->Object == &object)
                watch->Object = nullptr;
    }

private:
    const CGraphicsObjectBase* Object;
    CGraphicsObjectWatch* Outer;
    static thread_local CGraphicsObjectWatch* Innermost;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObjectBase)
