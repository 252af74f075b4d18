#pragma once
// A level's navigation data as a world object: names the path file, carries the settings the path builder makes
// data with (its position is where the builder's flood fill starts), hands the data to the pathing system when it is
// activated and whenever the data is set while it is in a world, and can draw its graph and walls.

#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"

class CGraphicsObject_Debug;

class CWorldObject_PathData : public CWorldObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr float DefaultEdgeLength = 50.0f;
    static constexpr float DefaultStepUpHeight = 25.0f;
    static constexpr float DefaultEntityHeight = 110.0f;
    static constexpr float DefaultEntityRadius = 40.0f;
    static constexpr float DefaultMaxEdgeLength = 400.0f;

    explicit CWorldObject_PathData(const CIndexedString& name);
    ~CWorldObject_PathData() override;

    // "PathData" (a "resource" path, written only with data) and "Settings" (the five build settings).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Draws the data while a debug switch is on.
    void Update(float dt) override;
    // Hands the data read before the object entered the world to the pathing system.
    void Activate() override;

    // In a world, the pathing system gets the data every time, the same data too.
    void SetPathData(CResourceObject_PathData* data);
    CResourceObject_PathData* GetPathData() const { return PathData.Get(); }
    // Onto the target, or the default debug drawable when null; nothing without data.
    void DebugRender(CGraphicsObject_Debug* target, bool drawGraph, bool drawBoundaries) const;

    // Debug drawing beside the global switch; set from code only.
    void SetDebugDraw(bool on) { DebugDraw = on; }
    void SetDrawBoundaries(bool on) { DrawBoundaries = on; }
    void SetDrawGraph(bool on) { DrawGraph = on; }
    bool GetDebugDraw() const { return DebugDraw; }
    bool GetDrawBoundaries() const { return DrawBoundaries; }
    bool GetDrawGraph() const { return DrawGraph; }

    // Read by the path builder: its flood-fill step (the lookup-grid cell is ten of them), a height no step uses, the
    // probe box's height and half-width, and the limit of graph simplification.
    float EdgeLength = DefaultEdgeLength;
    float StepUpHeight = DefaultStepUpHeight;
    float EntityHeight = DefaultEntityHeight;
    float EntityRadius = DefaultEntityRadius;
    float MaxEdgeLength = DefaultMaxEdgeLength;

private:
    CSmartPointer<CResourceObject_PathData> PathData;
    bool DebugDraw = false;
    bool DrawBoundaries = true;
    bool DrawGraph = false;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObject_PathData)
