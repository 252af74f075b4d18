#include "framework/graphics/SceneGraph.h"

#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderTarget.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/components/ObjectComponent_PVSVolume.h"
#include "framework/core/LogOutput.h"
#include "framework/game/GameFramework.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const char* const SourceFile = "library/src/framework/graphics/SceneGraph";

// 0..1 across and down the view, depth scaled into the clip range: the projection of the screen-space views.
CMatrix4 ScreenProjection(float nearPlane, float farPlane)
{
    return CMatrix4(2.0f, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f / (farPlane - nearPlane), 0.0f,
                    -1.0f, 1.0f, -(farPlane + nearPlane) / (farPlane - nearPlane), 1.0f);
}
} // namespace

unsigned int CSceneGraph::RenderedFrameCount = 0;
int CSceneGraph::PVSVisiblityID = 0;
CSmartPointer<CResourceObject_Material> CSceneGraph::DefaultMaterial;
CSmartPointer<CResourceObject_Texture> CSceneGraph::DefaultTexture;

// [SECTION] CSceneGraph: structure and attachment

CSceneGraph::CSceneGraph()
{
    // Drawing order: every opaque world group before the non-opaque ones, camera foreground after the world, UI last.
    static const struct
    {
        const char* Name;
        bool Opaque;
        EProjectionType Projection;
        ETransformBasis Basis;
        unsigned int ClearFlags;
    } groups[] = {
        {"PRIORITY_GROUP_SCREEN_BACKGROUND", false, PROJECTION_Orthographic, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_WORLD", true, PROJECTION_Perspective, TRANSFORMBASIS_World, 6},
        {"PRIORITY_GROUP_WORLD_FOREGROUND", true, PROJECTION_Perspective, TRANSFORMBASIS_World, 6},
        {"PRIORITY_GROUP_WORLD_PRE", true, PROJECTION_Perspective, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_BACKGROUND", true, PROJECTION_Perspective, TRANSFORMBASIS_RotationOnly, 0},
        {"PRIORITY_GROUP_BACKGROUND", false, PROJECTION_Perspective, TRANSFORMBASIS_RotationOnly, 0},
        {"PRIORITY_GROUP_WORLD_PRE", false, PROJECTION_Perspective, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_WORLD", false, PROJECTION_Perspective, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_WORLD_FOREGROUND", false, PROJECTION_Perspective, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_CAMERA_FOREGROUND", true, PROJECTION_Perspective, TRANSFORMBASIS_CameraSpace, 0},
        {"PRIORITY_GROUP_CAMERA_FOREGROUND", false, PROJECTION_Perspective, TRANSFORMBASIS_CameraSpace, 0},
        {"PRIORITY_GROUP_UI", true, PROJECTION_Orthographic, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_UI", false, PROJECTION_Orthographic, TRANSFORMBASIS_World, 0},
    };
    for (const auto& group : groups)
        PriorityGroups.push_back(
            new CRenderPriorityGroup(CIndexedString(CString(group.Name), CIndexedString::NoNumber), group.Opaque,
                                     group.Projection, group.Basis, group.ClearFlags));

    // Our own debug drawables, attached with the drawable defaults like any other.
    DebugObject = new CGraphicsObject_Debug(Class_CGraphicsObject_Debug.GetUniqueObjectName());
    AddGraphicsObject(*DebugObject);
    DebugText = new CGraphicsObject_DebugText();
    AddGraphicsObject(*DebugText);

    ScreenView = new CClientView(Z_Up, PROJECTION_Perspective);
    ScreenView->SetProjectionType(PROJECTION_Orthographic);
    ScreenView->SetWorldBasis(Y_Up);
    ScreenView->SetNearPlane(10.0f);
    ScreenView->SetFarPlane(-10.0f);
    ScreenView->SetOrthoBounds(C2DBounds{0.0f, 0.0f, 1.0f, 1.0f});
    ScreenView->SetViewMode(VIEWMODE_Unlit);
    ScreenView->SetProjectionMatrix(ScreenProjection(10.0f, -10.0f));
}

CSceneGraph::~CSceneGraph()
{
    // Our own drawables leave while the groups are still there; they are let go after the groups.
    RemoveGraphicsObject(*DebugObject);
    RemoveGraphicsObject(*DebugText);

    // A viewport render leaves the screen view current: the renderer must not keep it past us.
    if (CClientRenderer::GetClientView() == ScreenView)
        CClientRenderer::SetClientView(nullptr);
    delete ScreenView;
    ScreenView = nullptr;
    // Each pass names the drawables whose atoms are still filed.
    for (CRenderPriorityGroup* group : PriorityGroups)
        delete group;
    PriorityGroups.clear();
    DebugObject = nullptr;
    DebugText = nullptr;

    // Drawables still attached would otherwise detach from this freed scene graph when they die.
    for (auto& entry : GraphicsObjects)
        if (entry.first->SceneGraph == this)
            entry.first->SceneGraph = nullptr;
    GraphicsObjects.clear();
    ClearQueue(ReattachQueue, &CGraphicsObjectBase::ReattachQueuedIn);
    ClearQueue(TransformQueue, &CGraphicsObjectBase::TransformQueuedIn);
    ClearQueue(TransformWork, &CGraphicsObjectBase::TransformQueuedIn);
    Lights.clear();
}

CRenderPriorityGroup* CSceneGraph::GetPriorityGroup(const CIndexedString& name, bool opaque) const
{
    CRenderPriorityGroup* firstOfName = nullptr;
    for (CRenderPriorityGroup* group : PriorityGroups)
    {
        if (group->GetName() != name)
            continue;
        if (group->IsOpaque() == opaque)
            return group;
        if (!firstOfName)
            firstOfName = group;
    }
    return firstOfName;
}

void CSceneGraph::AddGraphicsObject(CGraphicsObjectBase& object)
{
    CRenderPriorityGroup* opaque = GetPriorityGroup(object.GetPriorityGroup(), true);
    if (!opaque)
    {
        CLogOutput::OutputString(
            CString("WARNING: CSceneGraph::AddGraphicsObject invalid priority group specified. Object not added\n"));
        return;
    }
    CRenderPriorityGroup* translucent = GetPriorityGroup(object.GetPriorityGroup(), false);

    CAttachments::node_type entry;
    auto found = GraphicsObjects.find(&object);
    if (found != GraphicsObjects.end())
    {
        entry = GraphicsObjects.extract(found);
        RemoveSceneAtoms(entry.mapped().Opaque, entry.mapped().Translucent, entry.mapped().Atoms);
        entry.mapped().Atoms.clear();
    }
    else
    {
        // A drawable is in one scene graph at a time: the other one would keep a stale entry for it.
        if (object.SceneGraph && object.SceneGraph != this)
            object.SceneGraph->RemoveGraphicsObject(object);
        entry = TakeAttachmentEntry(object);
    }

    object.SceneGraph = this;
    CWeakPointer<CGraphicsObjectBase> alive(&object);
    // The entry is out of the map while the atoms are made, which may call out (and attach this drawable again).
    std::vector<CSmartPointer<CSceneAtom>>& atoms = entry.mapped().Atoms;
    object.BeginSceneAtomReuse();
    object.GenerateSceneAtoms(atoms);
    if (!alive)
    {
        KeepAttachmentEntry(std::move(entry));
        return;
    }
    object.EndSceneAtomReuse();
    object.SceneAtoms = atoms;
    AddSceneAtoms(opaque, translucent, atoms);
    entry.mapped().Opaque = opaque;
    entry.mapped().Translucent = translucent;
    entry.key() = &object;
    auto inserted = GraphicsObjects.insert(std::move(entry));
    if (inserted.inserted)
        return;
    // Attached again from inside the generation: this attachment replaces that one, as the last one made.
    RemoveSceneAtoms(inserted.position->second.Opaque, inserted.position->second.Translucent,
                     inserted.position->second.Atoms);
    std::swap(inserted.position->second, inserted.node.mapped());
    KeepAttachmentEntry(std::move(inserted.node));
}

CSceneGraph::CAttachments::node_type CSceneGraph::TakeAttachmentEntry(CGraphicsObjectBase& object)
{
    if (KeptEntryCount > 0)
    {
        CAttachments::node_type entry = std::move(KeptEntries[--KeptEntryCount]);
        entry.key() = &object;
        return entry;
    }
    return GraphicsObjects.extract(GraphicsObjects.emplace(&object, CAttachment()).first);
}

void CSceneGraph::KeepAttachmentEntry(CAttachments::node_type entry)
{
    if (entry.empty())
        return;
    entry.mapped().Atoms.clear();
    entry.mapped().Opaque = nullptr;
    entry.mapped().Translucent = nullptr;
    if (KeptEntryCount < KeptAttachmentEntries)
        KeptEntries[KeptEntryCount++] = std::move(entry);
}

void CSceneGraph::RemoveGraphicsObject(CGraphicsObjectBase& object)
{
    auto found = GraphicsObjects.find(&object);
    if (found == GraphicsObjects.end())
        return;
    if (object.ReattachQueuedIn == this)
    {
        ReattachQueue.erase(std::remove_if(ReattachQueue.begin(), ReattachQueue.end(),
                                           [&](const CWeakPointer<CGraphicsObjectBase>& entry) {
                                               return entry.Get() == &object;
                                           }),
                            ReattachQueue.end());
        object.ReattachQueuedIn = nullptr;
    }
    if (!GetPriorityGroup(object.GetPriorityGroup(), true))
        CLogOutput::OutputString(CString(
            "WARNING: CSceneGraph::RemoveGraphicsObject invalid priority group specified. Object not added\n"));

    // Out of the groups they were filed in, whatever the drawable's group name has become since.
    CAttachments::node_type entry = GraphicsObjects.extract(found);
    RemoveSceneAtoms(entry.mapped().Opaque, entry.mapped().Translucent, entry.mapped().Atoms);
    KeepAttachmentEntry(std::move(entry));
    if (object.SceneGraph == this)
        object.SceneGraph = nullptr;
}

void CSceneGraph::Enqueue(CQueue& queue, CSceneGraph*& mark, CGraphicsObjectBase& object)
{
    if (mark == this)
        return;
    queue.emplace_back(&object);
    mark = this;
}

void CSceneGraph::ClearQueue(CQueue& queue, CSceneGraph* CGraphicsObjectBase::*mark)
{
    for (const CWeakPointer<CGraphicsObjectBase>& entry : queue)
        if (CGraphicsObjectBase* object = entry.Get())
            if (object->*mark == this)
                object->*mark = nullptr;
    queue.clear();
}

void CSceneGraph::ReattachGraphicsObject(CGraphicsObjectBase& object)
{
    Enqueue(ReattachQueue, object.ReattachQueuedIn, object);
}

void CSceneGraph::UpdateTransform(CGraphicsObjectBase& object)
{
    Enqueue(TransformQueue, object.TransformQueuedIn, object);
}

void CSceneGraph::UpdateSceneGraphElements()
{
    // Every entry leaves the queue, whether its drawable died, is not attached or cannot be added. The work is
    // bounded by the entries there at the start, so a drawable that queues itself while its atoms are made cannot
    // keep the loop going; what is left is dropped.
    for (size_t budget = ReattachQueue.size(); budget > 0 && !ReattachQueue.empty(); --budget)
    {
        CWeakPointer<CGraphicsObjectBase> entry(ReattachQueue.front());
        ReattachQueue.erase(ReattachQueue.begin());
        CGraphicsObjectBase* object = entry.Get();
        if (!object)
            continue;
        if (object->ReattachQueuedIn == this)
            object->ReattachQueuedIn = nullptr;
        // Not held by a smart pointer: that would delete a drawable that no smart pointer owns.
        RemoveGraphicsObject(*object);
        if (entry)
            AddGraphicsObject(*object);
    }
    ClearQueue(ReattachQueue, &CGraphicsObjectBase::ReattachQueuedIn);

    // An atom's transform is computed from its drawable alone and calls nothing else, so the atoms are walked in place
    // and the queue is emptied into a list kept for the walk. The two swap back after it, so the queue keeps the
    // capacity it grew to: were they left swapped, the list with the smaller capacity would grow whenever a frame of
    // many moves fell on the other parity.
    TransformWork.swap(TransformQueue);
    for (const CWeakPointer<CGraphicsObjectBase>& entry : TransformWork)
    {
        CGraphicsObjectBase* object = entry.Get();
        if (!object)
            continue;
        if (object->TransformQueuedIn == this)
            object->TransformQueuedIn = nullptr;
        for (const CSmartPointer<CSceneAtom>& atom : object->SceneAtoms)
            if (atom)
                atom->UpdateTransform();
    }
    TransformWork.clear();
    ClearQueue(TransformQueue, &CGraphicsObjectBase::TransformQueuedIn);
    TransformWork.swap(TransformQueue);
}

void CSceneGraph::AddSceneAtoms(CRenderPriorityGroup* opaque, CRenderPriorityGroup* translucent,
                                const std::vector<CSmartPointer<CSceneAtom>>& atoms)
{
    FileSceneAtoms(opaque, translucent, atoms, true);
}

void CSceneGraph::RemoveSceneAtoms(CRenderPriorityGroup* opaque, CRenderPriorityGroup* translucent,
                                   const std::vector<CSmartPointer<CSceneAtom>>& atoms)
{
    FileSceneAtoms(opaque, translucent, atoms, false);
}

void CSceneGraph::FileSceneAtoms(CRenderPriorityGroup* opaque, CRenderPriorityGroup* translucent,
                                 const std::vector<CSmartPointer<CSceneAtom>>& atoms, bool add)
{
    const unsigned int lights = GetNumActiveLights();
    // Opaque atoms first, then the translucent ones, each in the pass the atom names.
    for (int walk = 0; walk < 2; ++walk)
    {
        CRenderPriorityGroup* group = walk == 0 ? opaque : translucent;
        for (const CSmartPointer<CSceneAtom>& atom : atoms)
        {
            if (!atom)
                continue;
            const CResourceObject_Material* material = atom->GetMaterial();
            const bool isTranslucent = material && material->IsTranslucent();
            if (isTranslucent != (walk == 1) || !group)
                continue;
            CRenderPassSceneAtoms& pass = group->GetPass(atom->GetRenderPass());
            if (add)
                pass.insert(atom.Get());
            else
                pass.erase(atom.Get());
            if (!IsLitMaterial(material))
                continue;
            for (unsigned int i = 1; i <= lights; ++i)
            {
                if (add)
                    atom->AddLightInfluence(i);
                else
                    atom->RemoveLightInfluence(i);
            }
        }
    }
}

bool CSceneGraph::IsLitMaterial(const CResourceObject_Material* material)
{
    if (!material)
        return false;
    for (unsigned int pass = 0; pass < material->GetNumRenderPasses(); ++pass)
    {
        const CResourceObject_Shader* shader = material->GetShaderResource(pass);
        if (shader && (shader->GetSwitches() & CResourceObject_Shader::Switch_DynamicLighting))
            return true;
    }
    return false;
}

void CSceneGraph::InitDefaultMaterial()
{
    if (DefaultMaterial)
        return;
    CSmartPointer<CResourceObject_Material> made = new CResourceObject_Material(CString("RendererDefaultMaterial"));
    auto* shader = static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
        CFile("resources/shaders/default_lit_fogoff.shd"), Class_CResourceObject_Shader, true));
    made->SetShaderResource(shader, 0);
    CResourceObject::ResourceManager.RegisterResource(*made);
    DefaultMaterial = made;
}

CResourceObject_Material* CSceneGraph::GetDefaultMaterial()
{
    InitDefaultMaterial();
    return DefaultMaterial.Get();
}

void CSceneGraph::InitDefaultTexture()
{
    if (DefaultTexture)
        return;
    CSmartPointer<CResourceObject_Texture> made = new CResourceObject_Texture(CString("RendererDefaultTexture"));
    CResourceObject::ResourceManager.RegisterResource(*made);
    // The texture keeps its own copy of the checker: the renderer frees its image when it is released, and has none
    // before it starts.
    const std::vector<unsigned char> checker = CClientRenderer::MakeDefaultTextureImage();
    CImageData level(static_cast<unsigned int>(checker.size()), new unsigned char[checker.size()]);
    std::memcpy(level.Data, checker.data(), checker.size());
    made->SetImageData(level, 16, 16, PF_RGB888, true);
    DefaultTexture = made;
}

CResourceObject_Texture* CSceneGraph::GetDefaultTexture()
{
    InitDefaultTexture();
    return DefaultTexture.Get();
}

void CSceneGraph::ReleaseDefaults()
{
    DefaultMaterial = nullptr;
    DefaultTexture = nullptr;
}

// [SECTION] Lights, fog, clip planes

template <typename Action>
void CSceneGraph::ForEachLitAtom(Action action)
{
    for (CRenderPriorityGroup* group : PriorityGroups)
    {
        for (int pass = 0; pass < RENDERPASS_Count; ++pass)
        {
            CRenderPassSceneAtoms& atoms = group->GetPass(static_cast<ERenderPass>(pass));
            for (auto& entry : atoms)
            {
                CSortedSceneAtoms& bucket = *entry.second;
                if (!IsLitMaterial(bucket.Material.Get()))
                    continue;
                for (const CWeakPointer<CSceneAtom>& atom : bucket.Atoms)
                {
                    // A walk in progress leaves null entries for the atoms taken out during it.
                    if (!atom && atoms.IsWalked())
                        continue;
                    if (!atom)
                    {
                        RQWarning(false, "*atom_element", SourceFile, __LINE__, "Assert!");
                        RQDebugBreak();
                        continue;
                    }
                    action(*atom);
                }
            }
        }
    }
}

void CSceneGraph::AddLight(CGraphicsObject_Light& light)
{
    Lights.emplace_back(&light);
    const unsigned int index = GetNumActiveLights();
    ForEachLitAtom([index](CSceneAtom& atom) { atom.AddLightInfluence(index); });
}

void CSceneGraph::RemoveLight(CGraphicsObject_Light& light)
{
    auto found = std::find_if(Lights.begin(), Lights.end(),
                              [&](const CSmartPointer<CGraphicsObject_Light>& entry) { return entry.Get() == &light; });
    if (found == Lights.end())
        return;
    // Later lights keep the indices their atoms carry.
    const unsigned int index = static_cast<unsigned int>(found - Lights.begin()) + 1;
    // Held until the atoms are updated: the list may have been its last owner.
    CSmartPointer<CGraphicsObject_Light> hold(&light);
    Lights.erase(found);
    ForEachLitAtom([index](CSceneAtom& atom) { atom.RemoveLightInfluence(index); });
}

CGraphicsObject_Light* CSceneGraph::GetLight(int index) const
{
    if (index < 0 || index >= static_cast<int>(Lights.size()))
        return nullptr;
    return Lights[static_cast<size_t>(index)].Get();
}

void CSceneGraph::SendLightsFogAndClipPlanesToRenderer() const
{
    for (int slot = 0; slot < CClientRenderer::GetMaxLights(); ++slot)
        CClientRenderer::RemoveLight(slot);
    // A graph without an ambient light must not draw in the ambient of the graph sent before it.
    CClientRenderer::ClearAmbientLight();
    for (const CSmartPointer<CGraphicsObject_Light>& entry : Lights)
    {
        const CGraphicsObject_Light* light = entry.Get();
        if (!light)
            continue;
        const int slot = CClientRenderer::AddLight();
        // More lights than the renderer has slots.
        if (slot < 0)
            continue;
        switch (light->LightType)
        {
        case CGraphicsObject_Light::LightType_Directional:
            CClientRenderer::SetDirectionalLight(slot, light->Direction, light->LightColor, light->SpecularColor);
            break;
        case CGraphicsObject_Light::LightType_Point:
            CClientRenderer::SetPointLight(slot, light->Position, light->Range, light->Attenuation, light->LightColor,
                                           light->SpecularColor);
            break;
        case CGraphicsObject_Light::LightType_Spot:
            CClientRenderer::SetSpotLight(slot, light->Position, light->Direction, light->Range, light->Attenuation,
                                          light->AngleMax, light->AngleExponent, light->LightColor,
                                          light->SpecularColor);
            break;
        case CGraphicsObject_Light::LightType_Ambient:
            CClientRenderer::SetAmbientLight(light->LightColor);
            break;
        default:
            break;
        }
        CClientRenderer::SetLightAttenuationMode(slot, light->AttenuationMode);
    }

    CClientRenderStateManager::EnableGlobalFog(GlobalFogEnabled);
    CClientRenderStateManager::SetGlobalFogAttenuationMode(FogMode);
    CClientRenderStateManager::SetGlobalFogColor(FogColor);
    CClientRenderStateManager::SetGlobalFogDistances(FogStart, FogEnd);
    CClientRenderStateManager::SetGlobalFogDensity(FogDensity);

    for (unsigned int j = 0; j < 4; ++j)
        if (UserClipPlanes[j].Enabled)
            CClientRenderer::SetUserClipPlane(j, UserClipPlanes[j].Plane);
    for (unsigned int j = 0; j < 4; ++j)
        CClientRenderer::EnableUserClipPlane(j, UserClipPlanes[j].Enabled);
}

void CSceneGraph::EnableGlobalClipPlane(unsigned int index, const CPlane& plane)
{
    if (index >= 4)
        return;
    UserClipPlanes[index].Plane = plane;
    UserClipPlanes[index].Enabled = true;
}

void CSceneGraph::DisableGlobalClipPlane(unsigned int index)
{
    if (index >= 4)
        return;
    UserClipPlanes[index].Enabled = false;
}

// [SECTION] PVS volumes and picking

void CSceneGraph::AddPVSVolume(CPVSVolume& volume)
{
    if (std::find(PVSVolumes.begin(), PVSVolumes.end(), &volume) != PVSVolumes.end())
    {
        RQWarning(false, "std::find( PVSVolumes.begin(), PVSVolumes.end(), &volume ) == PVSVolumes.end()", SourceFile,
                  __LINE__, "Assert!");
        RQDebugBreak();
        return;
    }
    PVSVolumes.push_back(&volume);
}

void CSceneGraph::RemovePVSVolume(CPVSVolume& volume)
{
    auto found = std::find(PVSVolumes.begin(), PVSVolumes.end(), &volume);
    if (found != PVSVolumes.end())
        PVSVolumes.erase(found);
}

void CSceneGraph::CalculatePVSVisiblity(const CClientView& view)
{
    ++PVSVisiblityID;
    const C3DVector& p = view.GetPosition();
    for (CPVSVolume* volume : PVSVolumes)
    {
        const C3DVector& min = volume->Box.Min;
        const C3DVector& max = volume->Box.Max;
        // A camera on a face is inside.
        if (min.X <= p.X && p.X <= max.X && min.Y <= p.Y && p.Y <= max.Y && min.Z <= p.Z && p.Z <= max.Z)
            volume->VisibilityID = PVSVisiblityID;
    }
}

bool CSceneGraph::IsPVSVolumeVisible(const CPVSVolume* volume) const
{
    return volume && volume->VisibilityID == PVSVisiblityID;
}

unsigned int CSceneGraph::GetRenderIDAtPoint(const CViewport& viewport, const C2DVector& point) const
{
    CRenderTarget* target = viewport.GetRenderTarget();
    if (!target)
        return 0;
    const float w = static_cast<float>(target->GetWidth());
    const float h = static_cast<float>(target->GetHeight());
    const C2DBounds pixel{w * point.X, h * point.Y, w * point.X + 1.0f, h * point.Y + 1.0f};
    std::vector<unsigned int> ids;
    target->GetSurfaceRenderIDData(pixel, ids);
    return ids.empty() ? 0 : ids.front();
}

bool CSceneGraph::GetRenderIDsInBox(std::vector<unsigned int>& ids, const CViewport& viewport,
                                    const C2DBounds& box) const
{
    CRenderTarget* target = viewport.GetRenderTarget();
    if (!target)
        return false;
    const float w = static_cast<float>(target->GetWidth());
    const float h = static_cast<float>(target->GetHeight());
    const C2DBounds pixels{box.MinX * w, box.MinY * h, box.MaxX * w, box.MaxY * h};
    target->GetSurfaceRenderIDData(pixels, ids);
    return !ids.empty();
}

// [SECTION] Rendering a viewport

namespace
{
// Resumes the profiler on every way out of a viewport render it was paused for.
class CProfilerPause
{
public:
    explicit CProfilerPause(bool pause)
        : Profiler(pause && CGameFramework::Game ? CGameFramework::Game->Profiler.Get() : nullptr)
    {
        if (Profiler)
            Profiler->PauseProfiling(true);
    }
    ~CProfilerPause()
    {
        if (Profiler)
            Profiler->PauseProfiling(false);
    }
    CProfilerPause(const CProfilerPause&) = delete;
    CProfilerPause& operator=(const CProfilerPause&) = delete;

private:
    CGameComponent_PerformanceProfiler* Profiler;
};

const CIndexedString ViewportSizeName("ViewportSize", CIndexedString::NoNumber);

// Every viewport render sends every state again, so nothing leaks from one viewport into the next.
void SetFrameRenderStates()
{
    CClientRenderStateManager::SetRenderState(RS_ZTestFunc, RSZTEST_LEqual);
    CClientRenderStateManager::SetRenderState(RS_ZWrite, RSZWRITE_On);
    CClientRenderStateManager::SetRenderState(RS_CullMode, RSCULL_CW);
    CClientRenderStateManager::SetShadeModel(SHADE_Gouraud);
}

bool HasBuckets(const CRenderPriorityGroup& group)
{
    for (int pass = 0; pass < RENDERPASS_Count; ++pass)
        if (!group.GetPass(static_cast<ERenderPass>(pass)).empty())
            return true;
    return false;
}

void ReportNullBucket(int pass, int line)
{
    RQAssert(false, "bucket", SourceFile, line, "Null atom bucket found while rendering ScenePass %i", pass);
    RQDebugBreak();
}

// A translucent atom waiting for its turn, in scratch-pad memory. It names the atom by its bucket entry, which stays
// in place while the pass is walked: an atom that an earlier draw took out or destroyed reads null there.
struct CSortNode
{
    float Key;
    unsigned int Index;
    CSortedSceneAtoms* Bucket;
    CSortNode* Next;
};

// Stable merge sort of the list by descending key: equal keys keep their filing order. Allocates nothing; used when
// the pad has no room left for the array SortArrayByDescendingKey needs.
CSortNode* SortByDescendingKey(CSortNode* list)
{
    if (!list || !list->Next)
        return list;
    CSortNode* slow = list;
    CSortNode* fast = list->Next;
    while (fast && fast->Next)
    {
        slow = slow->Next;
        fast = fast->Next->Next;
    }
    CSortNode* second = slow->Next;
    slow->Next = nullptr;
    CSortNode* a = SortByDescendingKey(list);
    CSortNode* b = SortByDescendingKey(second);
    CSortNode head{0.0f, 0, nullptr, nullptr};
    CSortNode* tail = &head;
    while (a && b)
    {
        CSortNode*& taken = (b->Key > a->Key) ? b : a;
        tail->Next = taken;
        tail = taken;
        taken = taken->Next;
    }
    tail->Next = a ? a : b;
    return head.Next;
}

// A node's place in the order as one number: the key's bits mapped so that unsigned order is descending key order,
// above the node's filing position, which settles ties as the stable sort does. The numbers are all different, so any
// sort of them gives the one order.
struct CSortEntry
{
    unsigned long long Order;
    CSortNode* Node;
};

unsigned long long DescendingOrder(float key, unsigned int position)
{
    // Both zeros compare equal as floats: one bit pattern for them.
    if (key == 0.0f)
        key = 0.0f;
    unsigned int bits;
    std::memcpy(&bits, &key, sizeof(bits));
    const unsigned int ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return (static_cast<unsigned long long>(~ascending) << 32) | position;
}

// Sorts the count nodes of the list as the merge sort does, through an array of entries (which a list walk to every
// sub-list's middle cannot match for speed).
CSortNode* SortArrayByDescendingKey(CSortNode* list, unsigned int count, CSortEntry* entries)
{
    unsigned int position = 0;
    for (CSortNode* node = list; node; node = node->Next, ++position)
        entries[position] = CSortEntry{DescendingOrder(node->Key, position), node};
    std::sort(entries, entries + count,
              [](const CSortEntry& a, const CSortEntry& b) { return a.Order < b.Order; });
    for (unsigned int i = 0; i + 1 < count; ++i)
        entries[i].Node->Next = entries[i + 1].Node;
    entries[count - 1].Node->Next = nullptr;
    return entries[0].Node;
}
} // namespace

void CSceneGraph::RenderViewport(CViewport& viewport, bool flag)
{
    CProfilerPause pause(!ProfileRendering);
    SCOPE_TIMER(L"CSceneGraph::RenderViewport");

    // Once; again only after the renderer itself was let go.
    static bool rendererInitialised = false;
    if (!rendererInitialised || !CClientRenderer::IsClientRendererInitialized())
    {
        CClientRenderer::CreateClientRenderer();
        InitDefaultTexture();
        InitDefaultMaterial();
        rendererInitialised = true;
    }

    CRenderTarget* target = viewport.GetRenderTarget();
    if (!target)
        return;
    PreRender();
    target->Activate(SURFACE_Color);
    CClientRenderStateManager::FlushRenderStates(true);

    CClientView& view = viewport.GetClientView();
    ActiveView = &view;
    view.SetViewMode(viewport.ViewMode);
    CClientRenderer::SetClientView(&view);

    const float* rect = view.GetViewportRect();
    ScreenView->SetViewport(C2DVector(rect[0], rect[1]), C2DVector(rect[2] - rect[0], rect[3] - rect[1]));

    CClientRenderer::ClearShaderVariables();
    const C2DVector extents = viewport.GetExtents();
    const double gameTime = CGameFramework::Game ? CGameFramework::Game->GameTime : 0.0;
    CClientRenderer::SetShaderVariable(ViewportSizeName,
                                       C4DVector(extents.X, extents.Y,
                                                 static_cast<float>(gameTime - std::floor(gameTime)),
                                                 static_cast<float>(gameTime)));

    if (viewport.Visible)
    {
        CClientRenderer::ClearCurrentView(viewport.ClearColor, 1.0f, 0, viewport.ClearFlags);
        view.UpdateFrustum();
        ScreenView->UpdateFrustum();
        CalculatePVSVisiblity(view);
        CClientRenderStateManager::FlushRenderStates(true);

        Render(flag);

        if ((target->GetSurfaces() & SURFACE_RenderID) != 0 && target->Activate(SURFACE_RenderID))
        {
            SCOPE_TIMER(L"CSceneGraph::RenderViewport::IDBuffer");
            CClientRenderStateManager::SetRenderState(RS_ZWrite, RSZWRITE_On);
            CClientRenderer::ClearCurrentView(CColor(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0, 7);
            CClientRenderStateManager::SetRenderState(RS_ZTestFunc, RSZTEST_LEqual);
            CClientRenderStateManager::SetRenderState(RS_CullMode, RSCULL_CW);
            CClientRenderStateManager::SetShadeModel(SHADE_Flat);
            CClientRenderer::EnableIDRendering(true);
            CClientRenderStateManager::FlushRenderStates(true);
            Render(false);
            CClientRenderer::EnableIDRendering(false);
            CClientRenderStateManager::SetShadeModel(SHADE_Gouraud);
            target->Activate(SURFACE_Color);
            CClientRenderStateManager::FlushRenderStates(true);
        }
    }

    CClientRenderer::SetClientView(ScreenView);
    if (DebugText)
        DebugText->Render(*ScreenView, true);
    ActiveView = nullptr;
}

void CSceneGraph::PreRender()
{
    SCOPE_TIMER(L"CSceneGraph::PreRender");
    UpdateSceneGraphElements();
    SetFrameRenderStates();
    SendLightsFogAndClipPlanesToRenderer();
}

void CSceneGraph::Render(bool flag)
{
    SCOPE_TIMER(L"CSceneGraph::Render");
    if (!ActiveView)
    {
        RQWarning(false, "ActiveView", SourceFile, __LINE__, "Assert!");
        RQDebugBreak();
        return;
    }
    CClientView* savedView = ActiveView;
    int drawn = 0;
    static const CIndexedString worldGroup("PRIORITY_GROUP_WORLD", CIndexedString::NoNumber);
    for (CRenderPriorityGroup* group : PriorityGroups)
    {
        if (group->GetProjection() == PROJECTION_Orthographic)
        {
            ActiveView = ScreenView;
            CClientRenderer::SetClientView(ScreenView);
        }
        if (group->GetClearFlags() != 0 && drawn != 0 && HasBuckets(*group))
        {
            CClientRenderer::ClearCurrentView(ClearColor, 1.0f, 0, CLEAR_Depth | CLEAR_Stencil);
            drawn = 0;
        }
        CClientRenderer::SetTransformBasis(group->GetTransformBasis());
        const int a = RenderMaterialSortedAtomicPass(*group, RENDERPASS_Opaque, flag);
        int b = 0;
        if (CClientRenderer::IsIDRendering())
            b = RenderMaterialSortedAtomicPass(*group, RENDERPASS_SortedTranslucent, flag);
        else
        {
            CClientRenderer::BeginTriangleDepthSorting();
            b = RenderMaterialSortedAtomicPass(*group, RENDERPASS_SortedTranslucent, flag);
            CClientRenderer::FinishTriangleDepthSorting();
        }
        const int c = RenderNodeSortedAtomicPass(*group, RENDERPASS_Translucent, flag);
        {
            SCOPE_TIMER(L"CSceneGraph::DebugRendering");
            if (group->GetName() == worldGroup && DebugText)
                DebugText->Render3D(*ActiveView, true);
        }
        ActiveView = savedView;
        CClientRenderer::SetClientView(savedView);
        drawn += a + b + c;
    }
}

template <class Visit>
void CSceneGraph::ForEachDrawableAtom(CRenderPriorityGroup& group, ERenderPass pass, CClientView& view,
                                      bool ofViewOnly, Visit visit) const
{
    // Drawables may leave, die, or file others while they draw: the open walk keeps buckets and entries in place,
    // and only the entries settled before it are visited.
    CRenderPassSceneAtoms& atoms = group.GetPass(pass);
    CRenderPassSceneAtoms::CWalk walk(atoms);
    unsigned int position = 0;
    for (auto& entry : atoms)
    {
        CSortedSceneAtoms* bucket = entry.second.get();
        if (!bucket)
        {
            ReportNullBucket(pass, __LINE__);
            continue;
        }
        for (size_t i = 0; i < bucket->Settled; ++i, ++position)
        {
            CSceneAtom* atom = bucket->Atoms[i].Get();
            if (!atom)
                continue;
            CGraphicsObjectBase* owner = atom->GetOwner();
            if (!owner || !owner->Visible || (ofViewOnly && atom->GetView() && atom->GetView() != &view) ||
                IsCulled(atom, view, group))
                continue;
            visit(atom, CAtomPlace{bucket, static_cast<unsigned int>(i), position});
        }
    }
}

int CSceneGraph::RenderMaterialSortedAtomicPass(CRenderPriorityGroup& group, ERenderPass pass, bool flag) const
{
    SCOPE_TIMER(L"CSceneGraph::RenderMaterialSortedAtomicPass");
    int count = 0;
    ForEachDrawableAtom(group, pass, *ActiveView, false,
                        [&](CSceneAtom* atom, const CAtomPlace&) { count += RenderSceneAtom(group, atom, flag); });
    return count;
}

int CSceneGraph::RenderNodeSortedAtomicPass(CRenderPriorityGroup& group, ERenderPass pass, bool flag) const
{
    SCOPE_TIMER(L"CSceneGraph::RenderNodeSortedAtomicPass");
    CMemScratchPad* pad = CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad->GetMarker();
    CClientView& view = *ActiveView;
    // Open until the last atom is drawn, so the sort nodes' entries stay where they are.
    CRenderPassSceneAtoms::CWalk walk(group.GetPass(pass));

    // Nodes come from the pad in blocks, one pad call for many atoms; a block never asks for more than is left.
    const unsigned int nodesPerBlock = 32;
    CSortNode* block = nullptr;
    unsigned int blockLeft = 0;
    auto takeNode = [&]() -> CSortNode* {
        if (blockLeft == 0)
        {
            const unsigned int free = pad->GetSize() - pad->GetMarker();
            const unsigned int fits = free > 16 ? (free - 16) / sizeof(CSortNode) : 0;
            blockLeft = std::max(1u, std::min(nodesPerBlock, fits));
            block = static_cast<CSortNode*>(pad->Allocate(blockLeft * sizeof(CSortNode)));
            if (!block)
            {
                blockLeft = 0;
                return nullptr;
            }
        }
        --blockLeft;
        return block++;
    };

    CSortNode* list = nullptr;
    CSortNode** tail = &list;
    // From this place on the pad was full: those atoms are drawn after the sorted ones, in filing order.
    unsigned int unsorted = ~0u;
    unsigned int sortCount = 0;
    {
        SCOPE_TIMER(L"CSceneGraph::SortNodes");
        const CMatrix4& viewMatrix = view.GetViewMatrix();
        ForEachDrawableAtom(group, pass, view, true, [&](CSceneAtom* atom, const CAtomPlace& place) {
            if (place.Position >= unsorted)
                return;
            CSortNode* node = takeNode();
            if (!node)
            {
                unsorted = place.Position;
                return;
            }
            const C3DVector& centre = atom->GetWorldBounds().Centre;
            const C3DVector p = group.WorldSpaceSort ? centre : viewMatrix.TransformPoint(centre);
            float value = p.Z;
            switch (group.SortAxis)
            {
            case eSortAxisX: value = p.X; break;
            case eSortAxisY: value = p.Y; break;
            case eSortAxisZ: value = p.Z; break;
            case eSortAxisNegX: value = -p.X; break;
            case eSortAxisNegY: value = -p.Y; break;
            case eSortAxisNegZ: value = -p.Z; break;
            default: value = view.GetWorldBasis() == Z_Up ? p.X : p.Z; break;
            }
            *node = CSortNode{value + atom->GetTranslucentSortBias(), place.Index, place.Bucket, nullptr};
            *tail = node;
            tail = &node->Next;
            ++sortCount;
        });
        // The array only when it fits (with its alignment), so a pad that is nearly full still sorts, by the list.
        const unsigned int free = pad->GetSize() - pad->GetMarker();
        const bool arrayFits = sortCount > 1 && free >= 16 && (free - 16) / sizeof(CSortEntry) >= sortCount;
        CSortEntry* entries =
            arrayFits ? static_cast<CSortEntry*>(pad->Allocate(sortCount * sizeof(CSortEntry))) : nullptr;
        list = entries ? SortArrayByDescendingKey(list, sortCount, entries) : SortByDescendingKey(list);
    }

    int count = 0;
    for (CSortNode* node = list; node; node = node->Next)
    {
        // Earlier draws of this pass may have taken the atom out, destroyed it or hidden its drawable.
        CSceneAtom* atom = node->Bucket->Atoms[node->Index].Get();
        const CGraphicsObjectBase* owner = atom ? atom->GetOwner() : nullptr;
        if (owner && owner->Visible)
            count += RenderSceneAtom(group, atom, flag);
    }
    if (unsorted != ~0u)
        ForEachDrawableAtom(group, pass, view, true, [&](CSceneAtom* atom, const CAtomPlace& place) {
            if (place.Position >= unsorted)
                count += RenderSceneAtom(group, atom, flag);
        });
    pad->PopFromMarker(marker);
    return count;
}

int CSceneGraph::RenderSceneAtom(CRenderPriorityGroup&, CSceneAtom* atom, bool flag) const
{
    SCOPE_TIMER(L"CSceneGraph::RenderSceneAtom");
    SCOPE_TIMER(L"RenderSceneAtom::PostCull");
    CGraphicsObjectBase& owner = *atom->GetOwner();
    // The drawable may destroy itself while it draws.
    const CGraphicsObjectWatch alive(owner);
    CClientRenderer::EnableScissor(owner.UseCustomScissorBox);
    if (owner.UseCustomScissorBox)
    {
        const float* rect = ActiveView->GetViewportRect();
        const int w = static_cast<int>(rect[2] - rect[0]) + 1;
        const int h = static_cast<int>(rect[3] - rect[1]) + 1;
        const C2DBox& box = owner.GetCustomScissorBox();
        CClientRenderer::SetScissorBox(static_cast<int>(w * box.Min.X), static_cast<int>(h - h * box.Max.Y),
                                       static_cast<int>(w * box.Size.X), static_cast<int>(h * box.Size.Y));
    }
    CClientRenderer::SetRenderID(owner.GetRenderID());
    CClientRenderer::SetShaderLOD(owner.ShaderLOD);
    owner.SendShaderVariablesToRenderer();
    CClientRenderer::SetWorldMatrix(atom->GetTransform());
    CClientRenderStateManager::SetRenderState(
        RS_SceneAtomMode, !atom->IsScaled() ? 0u : atom->IsNonUniformScaled() ? 2u : 1u);
    owner.RenderAtom(*ActiveView, atom, flag);
    if (alive.Alive())
        owner.LastRenderedFrame = RenderedFrameCount;
    CClientRenderer::SetRenderID(0);
    return 1;
}

bool CSceneGraph::IsCulled(CSceneAtom* atom, CClientView& view, CRenderPriorityGroup& group) const
{
    CGraphicsObjectBase& owner = *atom->GetOwner();
    atom->EnsureValidBounds();
    const std::vector<CPVSVolume*>& volumes = owner.GetPVSVolumes();
    if (PVSCullingEnabled && !volumes.empty() &&
        std::none_of(volumes.begin(), volumes.end(), [this](const CPVSVolume* v) { return IsPVSVolumeVisible(v); }))
        return true;
    if (!owner.CullingEnabled || !group.Cull)
        return false;
    const CSphere& sphere = atom->GetWorldBounds();
    if (view.GetProjectionType() == PROJECTION_Perspective && owner.MaxCullDistance > 0.0f)
    {
        const float d = std::max(0.0f, ((sphere.Centre - view.GetPosition()) | view.GetForwardVector()) - sphere.Radius);
        if (owner.MaxCullDistance < d || owner.MinCullDistance > d)
            return true;
    }
    const int first = view.GetProjectionType() == PROJECTION_Perspective ? 2 : 0;
    const CFrustum& frustum = view.GetFrustum();
    for (int plane = first; plane < 6; ++plane)
        if (sphere.BehindPlane(frustum.Planes[plane]))
            return true;
    return false;
}

void CSceneGraph::RenderOverWindow(CClientWindow& window, bool flag)
{
    SCOPE_TIMER(L"CSceneGraph::RenderOverWindow");
    if (!CClientRenderer::IsClientRendererInitialized())
        return;
    PreRender();
    const CWindowViewport rect = window.GetViewport();
    ScreenView->SetViewportRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    ScreenView->UpdateFrustum();
    ActiveView = ScreenView;
    CClientRenderer::SetClientView(ScreenView);
    CClientRenderStateManager::FlushRenderStates(true);
    Render(flag);
    ActiveView = nullptr;
    CClientRenderer::SetClientView(nullptr);
}

void CSceneGraph::RenderDebugTextObject(CClientWindow* window, bool flag) const
{
    if (!DebugText || !window)
        return;
    CClientRenderer::SetWorldMatrix(CMatrix4());
    CClientView view(Y_Up, PROJECTION_Orthographic);
    view.SetNearPlane(-1.0f);
    view.SetFarPlane(1.0f);
    const CWindowViewport rect = window->GetViewport();
    view.SetViewportRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    view.SetOrthoBounds(C2DBounds{0.0f, 0.0f, 1.0f, 1.0f});
    view.SetProjectionMatrix(ScreenProjection(-1.0f, 1.0f));
    view.SetViewMode(VIEWMODE_Unlit);
    CClientRenderer::SetClientView(&view);
    DebugText->Render(view, flag);
    CClientRenderer::SetClientView(nullptr);
}
