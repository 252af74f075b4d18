/*
 * Keeps the description of a drawable, such as its transform, material slots and shader variables,
 * and turns the slots into scene atoms for the scene graph. Setters that affect how atoms are
 * filed change the field first and then call Reattach, which queues work only while SceneGraph is
 * set. Between BeginSceneAtomReuse and EndSceneAtomReuse, NewSceneAtom prefers atoms of the last
 * attachment to new ones. Destruction tells the watches first, then the graph.
 */
#include "framework/graphics/GraphicsObjectBase.h"

#include "Platform/opengles/ClientRenderer.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"

#include <algorithm>
#include <cstdio>

unsigned int CGraphicsObjectBase::NextRenderID = 1;
// One stack per thread, so a watch notices only a destruction on the thread that made it.
thread_local CGraphicsObjectWatch* CGraphicsObjectWatch::Innermost = nullptr;

CGraphicsObjectBase::CGraphicsObjectBase(const CIndexedString& name)
    : CObjectBase(name), RenderID(NextRenderID++), Visible(true), CullingEnabled(true), UseCustomScissorBox(false),
      PriorityGroup(CString("PRIORITY_GROUP_WORLD"), CIndexedString::NoNumber)
{
}

CGraphicsObjectBase::~CGraphicsObjectBase()
{
    // Runs before anything is torn down, so a draw loop further up this thread's stack finds
    // Alive() false once the call returns.
    CGraphicsObjectWatch::Forget(*this);
    if (SceneGraph)
        SceneGraph->RemoveGraphicsObject(*this);
    SceneAtoms.clear();
}

CGraphicsObjectBase& CGraphicsObjectBase::operator=(const CGraphicsObjectBase& other)
{
    if (this == &other)
        return *this;
    CObjectBase::operator=(other);
    OwnerView = other.OwnerView;
    Position = other.Position;
    Rotation = other.Rotation;
    Scale = other.Scale;
    // Only the pointer is copied: both drawables then read the same matrix, which has to outlive
    // them both.
    CustomTransform = other.CustomTransform;
    // A duplicate answers picking as the drawable it was copied from.
    RenderID = other.RenderID;
    TranslucentSortBias = other.TranslucentSortBias;
    MinCullDistance = other.MinCullDistance;
    MaxCullDistance = other.MaxCullDistance;
    PVSVolumes = other.PVSVolumes;
    ShaderLOD = other.ShaderLOD;
    LastRenderedFrame = other.LastRenderedFrame;
    CustomScissorBox = other.CustomScissorBox;
    Visible = other.Visible;
    CullingEnabled = other.CullingEnabled;
    UseCustomScissorBox = other.UseCustomScissorBox;
    PriorityGroup = other.PriorityGroup;
    Materials = other.Materials;
    ShaderVariables = other.ShaderVariables;
    // An attached target files its new state at the next frame.
    Reattach();
    return *this;
}

void CGraphicsObjectBase::GetDebugText(std::vector<CString>& lines) const
{
    CObjectBase::GetDebugText(lines);
    char text[32];
    std::snprintf(text, sizeof(text), "ID: %d", static_cast<int>(RenderID));
    lines.push_back(CString(text));
}

CGraphicsObjectBase* CGraphicsObjectBase::Duplicate() const
{
    // The constructor takes a fresh render ID and the assignment then overwrites it: a copy built
    // with 8 from a drawable with 5 answers as 5. A derived class has to override this, or its
    // copy is a plain CGraphicsObjectBase.
    auto* copy = new CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName());
    *copy = *this;
    return copy;
}

void CGraphicsObjectBase::SetMaterial(CResourceObject_Material* material, unsigned int index)
{
    if (index >= Materials.size())
        Materials.resize(static_cast<size_t>(index) + 1);
    if (Materials[index].Get() == material)
        return;
    Materials[index] = material;
    Reattach();
}

CResourceObject_Material* CGraphicsObjectBase::GetMaterial(unsigned int index) const
{
    // Has to come before the clamp, since size() - 1 would wrap round for an empty list. With two
    // slots, index 5 gives slot 1.
    if (Materials.empty())
        return nullptr;
    return Materials[std::min<size_t>(index, Materials.size() - 1)].Get();
}

unsigned int CGraphicsObjectBase::GetNumMaterials() const
{
    return static_cast<unsigned int>(Materials.size());
}

void CGraphicsObjectBase::SetNumMaterials(unsigned int count)
{
    Materials.resize(count);
}

CSceneAtom* CGraphicsObjectBase::NewSceneAtom(const CClientView* view, const CResourceObject_Material* material,
                                              unsigned int index)
{
    // Outside a reuse pass NextReusedAtom is the largest size_t, so the loop is skipped. The
    // cursor moves past each atom it looks at, so one generation never hands out the same kept
    // atom twice.
    while (NextReusedAtom < SceneAtoms.size())
    {
        CSceneAtom* atom = SceneAtoms[NextReusedAtom++].Get();
        // Held by this list alone and filed nowhere: another holder (a re-renderer) keeps its atom as it is.
        if (atom && !atom->GetBucket() && atom->HasSoleOwner())
        {
            atom->Remake(*this, view, material, index);
            return atom;
        }
    }
    return new CSceneAtom(*this, view, material, index);
}

void CGraphicsObjectBase::GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms)
{
    const unsigned int count = std::max(1u, GetNumMaterials());
    // Without slots the loop still runs once, and the size check turns that into a null material
    // at index 0.
    for (unsigned int i = 0; i < count; ++i)
        atoms.push_back(NewSceneAtom(OwnerView, i < Materials.size() ? Materials[i].Get() : nullptr, i));
}

void CGraphicsObjectBase::RenderAtom(const CClientView&, const CSceneAtom*, bool)
{
}

void CGraphicsObjectBase::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    sphere.Centre = atom ? atom->GetTransform().GetTranslation() : C3DVector();
    sphere.Radius = 0.0f;
}

void CGraphicsObjectBase::SetPriorityGroup(const CIndexedString& group)
{
    PriorityGroup = group;
    Reattach();
}

void CGraphicsObjectBase::SetOwnerView(CClientView* view)
{
    OwnerView = view;
    Reattach();
}

void CGraphicsObjectBase::SendShaderVariablesToRenderer() const
{
    for (const auto& [name, value] : ShaderVariables)
        CClientRenderer::SetShaderVariable(name, value);
}

void CGraphicsObjectBase::AddToPVSVolume(CPVSVolume& volume)
{
    // A volume is listed at most once, so the single erase in RemoveFromPVSVolume takes it out
    // completely.
    if (std::find(PVSVolumes.begin(), PVSVolumes.end(), &volume) == PVSVolumes.end())
        PVSVolumes.push_back(&volume);
}

void CGraphicsObjectBase::RemoveFromPVSVolume(CPVSVolume& volume)
{
    auto found = std::find(PVSVolumes.begin(), PVSVolumes.end(), &volume);
    if (found != PVSVolumes.end())
        PVSVolumes.erase(found);
}

void CGraphicsObjectBase::Reattach()
{
    if (SceneGraph)
        SceneGraph->ReattachGraphicsObject(*this);
}
