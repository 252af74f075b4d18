#pragma once
// A scene of drawables, drawn through its priority groups. Owners name their scene graphs so that game descriptions
// can find them.

#include "framework/core/BaseString.h"

class CSceneGraph
{
public:
    CSceneGraph() = default;
    virtual ~CSceneGraph() = default;

    CSceneGraph(const CSceneGraph&) = delete;
    CSceneGraph& operator=(const CSceneGraph&) = delete;

    const CString& GetName() const { return Name; }
    void SetName(const CString& name) { Name = name; }

    // Render passes so far; drawables compare against it to know whether they were drawn last frame.
    static int RenderedFrameCount;

private:
    CString Name;
};
