#pragma once
// A scene of drawables, drawn through its priority groups. Owners name their scene graphs so that game descriptions
// can find them.

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/RenderPriorityGroup.h"

#include <vector>

class CGraphicsObject_DebugText;
class CResourceObject_Material;

class CSceneGraph
{
public:
    // The thirteen priority groups in drawing order, and the debug-text drawable.
    CSceneGraph();
    virtual ~CSceneGraph();

    CSceneGraph(const CSceneGraph&) = delete;
    CSceneGraph& operator=(const CSceneGraph&) = delete;

    const CString& GetName() const { return Name; }
    void SetName(const CString& name) { Name = name; }

    // The group of that name whose opaque flag matches; else the first of that name; else null.
    CRenderPriorityGroup* GetPriorityGroup(const CIndexedString& name, bool opaque) const;
    const std::vector<CRenderPriorityGroup*>& GetPriorityGroups() const { return PriorityGroups; }

    CGraphicsObject_DebugText* GetDebugText() const { return DebugText.Get(); }

    // The material drawn with where an atom has none: one pass of the new-pass values with the lit shader, made on
    // first use and registered with the resource manager.
    static CResourceObject_Material* GetDefaultMaterial();

    // Render passes so far; drawables compare against it to know whether they were drawn last frame.
    static int RenderedFrameCount;

private:
    CString Name;
    std::vector<CRenderPriorityGroup*> PriorityGroups;
    CSmartPointer<CGraphicsObject_DebugText> DebugText;
};
