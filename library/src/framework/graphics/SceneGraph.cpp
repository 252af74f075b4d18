#include "framework/graphics/SceneGraph.h"

#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/ResourceObject_Material.h"

int CSceneGraph::RenderedFrameCount = 0;

CSceneGraph::CSceneGraph()
{
    // Drawing order: every opaque world group before the non-opaque ones, camera foreground after the world, UI last.
    static const struct
    {
        const char* Name;
        bool Opaque;
    } groups[] = {
        {"PRIORITY_GROUP_SCREEN_BACKGROUND", false}, {"PRIORITY_GROUP_WORLD", true},
        {"PRIORITY_GROUP_WORLD_FOREGROUND", true},   {"PRIORITY_GROUP_WORLD_PRE", true},
        {"PRIORITY_GROUP_BACKGROUND", true},         {"PRIORITY_GROUP_BACKGROUND", false},
        {"PRIORITY_GROUP_WORLD_PRE", false},         {"PRIORITY_GROUP_WORLD", false},
        {"PRIORITY_GROUP_WORLD_FOREGROUND", false},  {"PRIORITY_GROUP_CAMERA_FOREGROUND", true},
        {"PRIORITY_GROUP_CAMERA_FOREGROUND", false}, {"PRIORITY_GROUP_UI", true},
        {"PRIORITY_GROUP_UI", false},
    };
    for (const auto& group : groups)
        PriorityGroups.push_back(
            new CRenderPriorityGroup(CIndexedString(CString(group.Name), CIndexedString::NoNumber), group.Opaque));
    DebugText = new CGraphicsObject_DebugText(CIndexedString("DebugText", CIndexedString::NoNumber));
}

CSceneGraph::~CSceneGraph()
{
    for (CRenderPriorityGroup* group : PriorityGroups)
        delete group;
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

CResourceObject_Material* CSceneGraph::GetDefaultMaterial()
{
    static CSmartPointer<CResourceObject_Material> material;
    if (!material)
    {
        CSmartPointer<CResourceObject_Material> made = new CResourceObject_Material(CString("RendererDefaultMaterial"));
        auto* shader = static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
            CFile("resources/shaders/default_lit_fogoff.shd"), Class_CResourceObject_Shader, true));
        made->SetShaderResource(shader, 0);
        CResourceObject::ResourceManager.RegisterResource(*made);
        material = made;
    }
    return material.Get();
}
