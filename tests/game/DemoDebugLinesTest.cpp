// The debug drawables' per-frame lists in the demo's warm frames: each frame's lines replace the last frame's, with
// debug drawing on (drawn, then dropped) and off (nothing draws them), so the lists and what a frame costs per object
// do not grow with the frames played.
#include "framework/AI/AIDebugFlags.h"
#include "framework/UI/UIManager.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/SceneGraph.h"
#include "support/GLTestContext.h"
#include "support/RunningDemo.h"
#include "support/StdoutCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Every primitive the world's and the UI's debug drawables hold, per-frame and persistent.
size_t DebugPrimitives()
{
    size_t count = 0;
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    for (CSceneGraph* graph : {CGameFramework::StaticGetSceneGraph(), ui ? ui->GetUISceneGraph() : nullptr})
        if (CGraphicsObject_Debug* debug = graph ? graph->GetDebugObject() : nullptr)
            for (const CGraphicsObject_Debug::CDebugPrimitives& group : debug->GetDebugPrimitiveList())
                count += group.Lines.size() + group.PersistentLines.size() + group.Triangles.size() +
                         group.PersistentTriangles.size() + group.Quads.size() + group.PersistentQuads.size();
    return count;
}
} // namespace

TEST(DemoDebugLines, TheDebugListsHoldOneFramesPrimitivesWithDebugDrawingOnAndOff)
{
    std::unique_ptr<CRunningDemo> demo;
    const bool wasDrawing = GDrawDebugLines;
    // Per frame: the primitives the lists hold after it, and the line vertices it drew.
    std::vector<size_t> counts[2], drawn[2];
    const std::string log = CaptureStdoutOf([&] {
        demo = std::make_unique<CRunningDemo>(std::string(TEST_DATA_DIR) + "/../../resources", 1, 5);
        if (demo->GetApplication() == nullptr)
            return;
        for (int on = 0; on < 2; ++on)
        {
            GDrawDebugLines = on != 0;
            for (int frame = 0; frame < 30; ++frame)
            {
                CGLCallRecorder calls;
                demo->RunFrame();
                counts[on].push_back(DebugPrimitives());
                size_t vertices = 0;
                for (const CGLCallRecorder::CCall& call : calls.Named("glDrawArrays"))
                    vertices += call.Args[0] == GL_LINES ? static_cast<size_t>(call.Args[2]) : 0;
                drawn[on].push_back(vertices);
            }
        }
        GDrawDebugLines = wasDrawing;
    });
    ASSERT_NE(demo->GetApplication(), nullptr) << demo->GetError() << "\n" << log;
    const auto text = [](const std::vector<size_t>& values) {
        std::string seen;
        for (size_t value : values)
            seen += std::to_string(value) + " ";
        return seen;
    };
    // What the scene shows changes a little over the frames (a brain's path, an outline turning); lines kept from
    // earlier frames would add a whole frame's worth each frame.
    const auto early = [](const std::vector<size_t>& v) { return *std::max_element(v.begin() + 5, v.begin() + 15); };
    const auto late = [](const std::vector<size_t>& v) { return *std::max_element(v.end() - 10, v.end()); };
    for (int on = 0; on < 2; ++on)
    {
        EXPECT_LE(late(counts[on]), early(counts[on]) * 3 / 2) << (on ? "on: " : "off: ") << text(counts[on]);
        EXPECT_LE(late(drawn[on]), early(drawn[on]) * 3 / 2) << (on ? "on: " : "off: ") << text(drawn[on]);
    }
    // Debug drawing shows: the frames draw lines (the sphere's outline, the world's shapes) while it is on.
    EXPECT_GT(early(drawn[1]), early(drawn[0])) << text(drawn[0]) << "/ " << text(drawn[1]);
    CaptureStdoutOf([&] { demo.reset(); });
}
