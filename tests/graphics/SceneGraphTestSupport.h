#pragma once
// Shared by the scene graph, scene atom and drawable tests: materials made in code (lit, blended), a drawable that
// counts how often its atoms are made, and walks over the buckets of a group's pass.

#include "GraphicsTestSupport.h"

#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/SceneGraph.h"

#include <string>
#include <vector>

inline CSmartPointer<CResourceObject_Material> MakeMaterial(const char* name, bool blended = false, bool lit = false)
{
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString(name));
    // The state setters only reach passes that exist.
    material->SetDiffuseColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), 0);
    material->EnableAlphaBlend(blended, 0);
    if (lit)
    {
        CSmartPointer<CResourceObject_Shader> shader = new CResourceObject_Shader(CString(name) + ".shd");
        const auto root = ParseXml("<object class=\"CResourceObject_Shader\"><DynamicLighting Enabled=\"true\"/>"
                                   "</object>");
        shader->ReadFromXML(*root);
        material->SetShaderResource(shader.Get(), 0);
    }
    return material;
}

class CCountingDrawable : public CGraphicsObjectBase
{
public:
    explicit CCountingDrawable(const char* name = "Drawable")
        : CGraphicsObjectBase(CIndexedString(CString(name), CIndexedString::NoNumber))
    {
    }
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms) override
    {
        ++Generated;
        CGraphicsObjectBase::GenerateSceneAtoms(atoms);
    }
    int Generated = 0;
};

inline CIndexedString GroupName(const char* name)
{
    return CIndexedString(CString(name), CIndexedString::NoNumber);
}

// Every scene graph files its own debug drawables; the walks below leave them out.
inline bool IsSceneGraphsOwn(const CSceneAtom* atom)
{
    const CGraphicsObjectBase* owner = atom ? atom->GetOwner() : nullptr;
    const CSceneGraph* graph = owner ? owner->GetSceneGraph() : nullptr;
    return graph && (owner == static_cast<const CGraphicsObjectBase*>(graph->GetDebugObject()) ||
                     owner == static_cast<const CGraphicsObjectBase*>(graph->GetDebugText()));
}

// The atoms of every bucket of the pass, bucket by bucket, in order (buckets of only the debug drawables left out).
inline std::vector<std::vector<const CSceneAtom*>> Buckets(const CRenderPriorityGroup& group, ERenderPass pass)
{
    std::vector<std::vector<const CSceneAtom*>> out;
    for (const auto& entry : group.GetPass(pass))
    {
        std::vector<const CSceneAtom*> atoms;
        bool ownOnly = !entry.second->Atoms.empty();
        for (const CWeakPointer<CSceneAtom>& atom : entry.second->Atoms)
        {
            if (IsSceneGraphsOwn(atom.Get()))
                continue;
            ownOnly = false;
            atoms.push_back(atom.Get());
        }
        if (!ownOnly)
            out.push_back(atoms);
    }
    return out;
}

inline size_t CountFiledAtoms(const CSceneGraph& graph)
{
    size_t count = 0;
    for (const CRenderPriorityGroup* group : graph.GetPriorityGroups())
        for (int pass = 0; pass < RENDERPASS_Count; ++pass)
            for (const auto& bucket : Buckets(*group, static_cast<ERenderPass>(pass)))
                count += bucket.size();
    return count;
}

class SceneGraphTest : public ResourceFileTest
{
protected:
    void TearDown() override
    {
        CaptureStdoutOf([] { CSceneGraph::ReleaseDefaults(); });
        ResourceFileTest::TearDown();
    }
};
