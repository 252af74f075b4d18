#pragma once
// For the physics tests: a bare ray that counts the triangles and lines it is asked about (or meets every line at a
// fixed time), and a debug drawable that takes the default debug drawing.

#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"

#include "support/StdoutCapture.h"

#include <memory>

class CCountingRay : public CPhysicsRayBase
{
public:
    CCountingRay(C3DVector const& start, C3DVector const& end, unsigned int flags = DefaultFlags)
        : CPhysicsRayBase(start, end, flags), Line(start, end, flags)
    {
    }

    bool Intersection(CTriangle const& triangle, CRayCastResult& result) const override
    {
        ++Tests;
        return Line.Intersection(triangle, result);
    }
    bool Intersection(C3DBox const& box, CRayCastResult& result) const override
    {
        return Line.Intersection(box, result);
    }
    bool Intersection(C3DVector const& centre, float radius, CRayCastResult& result) const override
    {
        return Line.Intersection(centre, radius, result);
    }
    bool Intersection(C3DVector const& centre, float radius, float height, CRayCastResult& result) const override
    {
        return Line.Intersection(centre, radius, height, result);
    }
    bool Intersection(C2DLine const& line, CRayCastResult& result) const override
    {
        ++Tests;
        return FixedLineTime >= 0.0f ? (result.HitTime = FixedLineTime, true) : Line.Intersection(line, result);
    }
    C3DBox GetBounds() const override { return Line.GetBounds(); }

    CPhysicsRay_Line3D Line;
    // When set, every line is met at this time.
    float FixedLineTime = -1.0f;
    mutable int Tests = 0;
};

// Takes every drawing on the default debug lines while it lives; the scene graph is there to be passed along.
class CDefaultDebugLines
{
public:
    CDefaultDebugLines()
    {
        CaptureStdoutOf([&] {
            Lines.reset(new CGraphicsObject_Debug(CIndexedString(CString("lines"), CIndexedString::NoNumber)));
            Graph.reset(new CSceneGraph);
        });
        CDebugRender::DefaultRenderer = Lines.get();
    }
    ~CDefaultDebugLines()
    {
        CDebugRender::DefaultRenderer = nullptr;
        CaptureStdoutOf([&] {
            Lines.reset();
            Graph.reset();
        });
    }
    CDefaultDebugLines(CDefaultDebugLines const&) = delete;
    CDefaultDebugLines& operator=(CDefaultDebugLines const&) = delete;

    // What was drawn in the untextured group.
    CGraphicsObject_Debug::CDebugPrimitives const& Drawn() const
    {
        static CGraphicsObject_Debug::CDebugPrimitives const nothing;
        return Lines->GetDebugPrimitiveList().empty() ? nothing : Lines->GetDebugPrimitiveList()[0];
    }

    std::unique_ptr<CGraphicsObject_Debug> Lines;
    std::unique_ptr<CSceneGraph> Graph;
};
