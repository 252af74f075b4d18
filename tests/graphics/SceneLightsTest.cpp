// The scene-wide settings of a scene graph: lights and the indices lit atoms carry, what reaches the renderer (lights,
// fog, clip planes), PVS volumes and render-ID picking.

#include "SceneGraphTestSupport.h"

#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderTarget.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/components/ObjectComponent_PVSVolume.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace
{
// Returns a light from a plain new, so no smart pointer holds it at this point. Only the type and
// the red channel vary; green and blue stay at 0.5 and 0.25, which lets a test tell one light from
// another by its red value alone.
CGraphicsObject_Light* NewLight(int type, float red = 1.0f)
{
    auto* light = new CGraphicsObject_Light(GroupName("Light"));
    light->LightType = type;
    light->LightColor = CColor(red, 0.5f, 0.25f, 1.0f);
    return light;
}

// Copies the light indices of an atom in their stored order, so that a test compares the whole
// list, order and length included, in one check.
std::vector<unsigned int> Influences(const CSceneAtom& atom)
{
    std::vector<unsigned int> out;
    for (unsigned int n = 0; n < static_cast<unsigned int>(atom.GetLightInfluenceCount()); ++n)
        out.push_back(atom.GetLightInfluence(n));
    return out;
}

// For tests that read the renderer's static state. The base set-up has to run before the client
// renderer is created.
class SceneRendererStateTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        CClientRenderer::CreateClientRenderer();
    }
};

// Hands out the ids it was given and remembers the rectangle it was asked for.
class CIdRenderTarget : public CRenderTargetOpenGL
{
public:
    // The width and height differ on purpose: a fraction scaled by the wrong side gives a wrong
    // pixel. 0.25 across is pixel 50 of 200, and 0.5 down is pixel 50 of 100.
    CIdRenderTarget() : CRenderTargetOpenGL(200, 100, ANTIALIAS_None, SURFACE_Color | SURFACE_RenderID, 1u << 8) {}
    void GetSurfaceRenderIDData(const C2DBounds& bounds, std::vector<unsigned int>& out) override
    {
        // The ids are appended, so whatever the caller already had in the vector stays in front of
        // them.
        Asked = bounds;
        out.insert(out.end(), Ids.begin(), Ids.end());
    }
    std::vector<unsigned int> Ids;
    C2DBounds Asked;
};

// A viewport with a render target chosen by the test, null included. It only keeps the pointer, so
// the target has to outlive it.
class CTargetViewport : public CViewport
{
public:
    explicit CTargetViewport(CRenderTarget* target) : Target(target) {}
    CRenderTarget* GetRenderTarget() const override { return Target; }
    CRenderTarget* Target;
};
} // namespace

TEST_F(SceneGraphTest, LitAtomsCarryTheIndicesOfTheLightsAndKeepThemAfterARemoval)
{
    CSceneGraph graph;
    const auto lit = MakeMaterial("lit", false, true);
    const auto unlit = MakeMaterial("unlit");
    CCountingDrawable early("Early"), plain("Plain");
    early.SetMaterial(lit.Get(), 0);
    plain.SetMaterial(unlit.Get(), 0);
    CaptureStdoutOf([&] {
        graph.AddGraphicsObject(early);
        graph.AddGraphicsObject(plain);
    });
    // The position in this array is the position in the graph's list, while atoms carry that
    // position plus one: lights[1] is GetLight(1) but index 2 on an atom.
    CGraphicsObject_Light* lights[] = {NewLight(1), NewLight(2), NewLight(3)};
    for (CGraphicsObject_Light* light : lights)
        graph.AddLight(*light);
    EXPECT_EQ(graph.GetNumActiveLights(), 3u);
    EXPECT_EQ(graph.GetLight(1), lights[1]);
    // Three lights fill positions 0 to 2, so 3 is the first one past the end. It and a negative
    // index both give null.
    EXPECT_EQ(graph.GetLight(3), nullptr);
    EXPECT_EQ(graph.GetLight(-1), nullptr);
    EXPECT_EQ(Influences(*early.GetSceneAtoms()[0]), (std::vector<unsigned int>{1, 2, 3}));
    EXPECT_TRUE(Influences(*plain.GetSceneAtoms()[0]).empty());

    // Index 2 goes; the third light's index is not renumbered.
    graph.RemoveLight(*lights[1]);
    EXPECT_EQ(graph.GetNumActiveLights(), 2u);
    EXPECT_EQ(Influences(*early.GetSceneAtoms()[0]), (std::vector<unsigned int>{1, 3}));

    // A drawable filed later gets 1..n of the list as it is now.
    CCountingDrawable late("Late");
    late.SetMaterial(lit.Get(), 0);
    CaptureStdoutOf([&] { graph.AddGraphicsObject(late); });
    // The list now holds the lights of types 1 and 3, so the new atom calls the second of them 2,
    // while the atom filed earlier still calls the same light 3.
    EXPECT_EQ(Influences(*late.GetSceneAtoms()[0]), (std::vector<unsigned int>{1, 2}));
    // Removal also empties the light indices of the atoms, which the drawable still holds
    // afterwards.
    graph.RemoveGraphicsObject(late);
    EXPECT_TRUE(Influences(*late.GetSceneAtoms()[0]).empty());
}

TEST_F(SceneRendererStateTest, TheRendererGetsFourLightsInListOrderAndSkipsDestroyedRecords)
{
    CSceneGraph graph;
    // Added first, so that its null entry later sits at position 0, in front of everything that
    // must still reach the renderer.
    CGraphicsObject_Light* destroyed = NewLight(2);
    graph.AddLight(*destroyed);
    CGraphicsObject_Light* ambient = NewLight(4, 0.125f);
    graph.AddLight(*ambient);
    // The directional lights get red 0.1, 0.2, 0.3 and 0.4 at list positions 2 to 5; the red value
    // shows below which light landed in which slot.
    for (int i = 0; i < 4; ++i)
        graph.AddLight(*NewLight(1, 0.1f * static_cast<float>(i + 1)));
    // Position 2 is the first directional light, after the destroyed one (0) and the ambient one
    // (1). It ends up in slot 1, because the null entry uses up no slot.
    graph.GetLight(2)->AttenuationMode = ATTENUATION_Quadratic;
    // A record destroyed while listed stays as a null entry that still counts.
    delete destroyed;
    EXPECT_EQ(graph.GetNumActiveLights(), 6u);
    EXPECT_EQ(graph.GetLight(0), nullptr);

    graph.SendLightsFogAndClipPlanesToRenderer();
    const auto& slots = CClientRenderer::GetLights();
    ASSERT_EQ(slots.size(), 4u);
    // Slot 0: the ambient light, which sets the ambient colour and still takes a slot.
    EXPECT_TRUE(slots[0].InUse);
    EXPECT_EQ(CClientRenderer::GetAmbientLight().Diffuse.r, 0.125f);
    // Slots 1 to 3: the first three directional lights; the fourth finds no slot.
    for (int s = 1; s < 4; ++s)
    {
        EXPECT_TRUE(slots[s].InUse);
        EXPECT_EQ(slots[s].Type, 1);
        // Slot 1 holds red 0.1 and slot 3 holds red 0.3; the light with 0.4 is the one left out.
        EXPECT_FLOAT_EQ(slots[s].Diffuse.r, 0.1f * static_cast<float>(s));
        EXPECT_EQ(slots[s].Direction.Z, -1.0f);
    }
    EXPECT_EQ(slots[1].AttenuationMode, ATTENUATION_Quadratic);
    // The light in slot 2 was never given a mode, so it shows the default.
    EXPECT_EQ(slots[2].AttenuationMode, ATTENUATION_Linear);

    // Sent again from scratch: the same result, no slot left over.
    graph.RemoveLight(*graph.GetLight(1));
    graph.SendLightsFogAndClipPlanesToRenderer();
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(slots[s].Type, 1);

    // A graph without an ambient light draws in the default one, not in the graph's sent before it.
    CSceneGraph plain;
    plain.SendLightsFogAndClipPlanesToRenderer();
    EXPECT_FALSE(CClientRenderer::GetAmbientLight().InUse);
}

TEST_F(SceneRendererStateTest, FogAndClipPlanesReachTheRendererAsStored)
{
    CSceneGraph graph;
    EXPECT_FALSE(graph.IsGlobalFogEnabled());
    EXPECT_EQ(graph.GetGlobalFogStart(), 0.0f);
    EXPECT_EQ(graph.GetGlobalFogEnd(), 0.0f);
    EXPECT_EQ(graph.GetGlobalFogDensity(), 0.0f);
    EXPECT_EQ(graph.GetGlobalFogAttenuationMode(), FOG_Linear);
    graph.EnableGlobalFog(true);
    graph.SetGlobalFogAttenuationMode(FOG_ExponentialSquared);
    graph.SetGlobalFogDistances(5.0f, 50.0f);
    graph.SetGlobalFogColor(CColor(0.5f, 0.5f, 0.5f, 1.0f));
    graph.SetGlobalFogDensity(0.25f);

    // Plane 2 was sent once; disabled now, it is switched off without being sent again.
    const CPlane old(0, 0, 1, 2);
    // Set directly on the renderer with distance 2, while the graph gets distance 4 for the same
    // plane. The distance read back later shows which of the two the renderer holds.
    CClientRenderer::SetUserClipPlane(2, old);
    CClientRenderer::EnableUserClipPlane(2, true);
    graph.EnableGlobalClipPlane(0, CPlane(1, 0, 0, 3));
    graph.EnableGlobalClipPlane(2, CPlane(0, 1, 0, 4));
    graph.DisableGlobalClipPlane(2);
    graph.EnableGlobalClipPlane(4, CPlane(0, 1, 0, 9));
    graph.DisableGlobalClipPlane(7);
    // Disabling a plane in the graph only switches it off; the stored equation stays.
    EXPECT_EQ(graph.GetGlobalClipPlane(2).Plane.Distance, 4.0f);

    graph.SendLightsFogAndClipPlanesToRenderer();
    EXPECT_TRUE(CClientRenderStateManager::IsGlobalFogEnabled());
    EXPECT_EQ(CClientRenderStateManager::GetGlobalFogAttenuationMode(), FOG_ExponentialSquared);
    EXPECT_EQ(CClientRenderStateManager::GetGlobalFogStartDistance(), 5.0f);
    EXPECT_EQ(CClientRenderStateManager::GetGlobalFogEndDistance(), 50.0f);
    EXPECT_EQ(CClientRenderStateManager::GetGlobalFogDensity(), 0.25f);
    EXPECT_EQ(CClientRenderStateManager::GetGlobalFogColor().g, 0.5f);
    EXPECT_TRUE(CClientRenderer::GetUserClipPlane(0)->Enabled);
    EXPECT_EQ(CClientRenderer::GetUserClipPlane(0)->Plane.Distance, 3.0f);
    EXPECT_FALSE(CClientRenderer::GetUserClipPlane(2)->Enabled);
    EXPECT_EQ(CClientRenderer::GetUserClipPlane(2)->Plane.Distance, 2.0f);
    EXPECT_FALSE(CClientRenderer::GetUserClipPlane(3)->Enabled);

    // The renderer state is reached through static calls and outlives this graph, so the fog and
    // the clip plane are put back for the tests that run later.
    graph.EnableGlobalFog(false);
    graph.SetGlobalFogDistances(0.0f, 0.0f);
    graph.DisableGlobalClipPlane(0);
    graph.SendLightsFogAndClipPlanesToRenderer();
    CClientRenderStateManager::SetGlobalFogAttenuationMode(FOG_Linear);
    CClientRenderStateManager::SetGlobalFogDensity(0.0f);
    EXPECT_FALSE(CClientRenderer::GetUserClipPlane(0)->Enabled);
}

TEST(ScenePVS, ACameraOnAFaceIsInsideAndEveryPassRaisesTheId)
{
    CSceneGraph graph;
    CClientView view;
    // The id is a static counter shared by all graphs, so the test compares with the value found
    // here and not with a fixed number.
    const int before = CSceneGraph::PVSVisiblityID;
    graph.CalculatePVSVisiblity(view);
    EXPECT_EQ(CSceneGraph::PVSVisiblityID, before + 1);

    CPVSVolume room, elsewhere;
    room.Box = C3DBox(C3DVector(0, 0, 0), C3DVector(10, 10, 10));
    elsewhere.Box = C3DBox(C3DVector(20, 0, 0), C3DVector(30, 10, 10));
    graph.AddPVSVolume(room);
    graph.AddPVSVolume(elsewhere);
    // Adding a listed volume again gives one report and leaves the list at two entries.
    std::string out = CaptureStdoutOf([&] { graph.AddPVSVolume(room); });
    EXPECT_EQ(CountReports(out), 1u);
    EXPECT_EQ(graph.GetPVSVolumes().size(), 2u);

    // x = 10 lies on the room's upper face and z = 0 on its lower one, so the bounds count as
    // inside at both ends.
    view.SetPosition(C3DVector(10, 5, 0));
    graph.CalculatePVSVisiblity(view);
    // A volume is marked by storing the id of the pass in it. Raising the id therefore makes old
    // marks stale without touching the volumes that hold them.
    EXPECT_EQ(room.VisibilityID, CSceneGraph::PVSVisiblityID);
    EXPECT_TRUE(graph.IsPVSVolumeVisible(&room));
    EXPECT_FALSE(graph.IsPVSVolumeVisible(&elsewhere));

    // A second viewport's pass: a new id, and the room keeps the old one when the camera has left it.
    view.SetPosition(C3DVector(25, 5, 5));
    graph.CalculatePVSVisiblity(view);
    EXPECT_FALSE(graph.IsPVSVolumeVisible(&room));
    EXPECT_TRUE(graph.IsPVSVolumeVisible(&elsewhere));

    graph.RemovePVSVolume(room);
    // The room is no longer listed by now; the second removal must leave the other volume in
    // place.
    graph.RemovePVSVolume(room);
    EXPECT_EQ(graph.GetPVSVolumes(), std::vector<CPVSVolume*>{&elsewhere});
}

TEST(ScenePicking, IdsComeFromTheViewportsRenderTargetInPixels)
{
    CSceneGraph graph;
    CTargetViewport none(nullptr);
    std::vector<unsigned int> ids;
    // Without a render target there is nothing to ask: the point query gives 0 and the box query
    // false. A target that returns no ids gives the same answers below.
    EXPECT_EQ(graph.GetRenderIDAtPoint(none, C2DVector(0.5f, 0.5f)), 0u);
    EXPECT_FALSE(graph.GetRenderIDsInBox(ids, none, C2DBounds{0, 0, 1, 1}));

    CIdRenderTarget target;
    CTargetViewport viewport(&target);
    EXPECT_EQ(graph.GetRenderIDAtPoint(viewport, C2DVector(0.5f, 0.5f)), 0u);
    EXPECT_FALSE(graph.GetRenderIDsInBox(ids, viewport, C2DBounds{0, 0, 1, 1}));

    target.Ids = {7, 9};
    // Of the two ids returned the first one counts. The point becomes a rectangle of one pixel:
    // 0.25 * 200 = 50 and 0.5 * 100 = 50, so 50 to 51 on both axes.
    EXPECT_EQ(graph.GetRenderIDAtPoint(viewport, C2DVector(0.25f, 0.5f)), 7u);
    EXPECT_EQ(target.Asked.MinX, 50.0f);
    EXPECT_EQ(target.Asked.MinY, 50.0f);
    EXPECT_EQ(target.Asked.MaxX, 51.0f);
    EXPECT_EQ(target.Asked.MaxY, 51.0f);
    // The box is scaled by 200 across and 100 down: 0.1 and 0.5 become 20 and 100, 0.2 and 1.0
    // become 20 and 100.
    EXPECT_TRUE(graph.GetRenderIDsInBox(ids, viewport, C2DBounds{0.1f, 0.2f, 0.5f, 1.0f}));
    EXPECT_EQ(ids, (std::vector<unsigned int>{7, 9}));
    EXPECT_FLOAT_EQ(target.Asked.MinX, 20.0f);
    EXPECT_FLOAT_EQ(target.Asked.MinY, 20.0f);
    EXPECT_FLOAT_EQ(target.Asked.MaxX, 100.0f);
    EXPECT_FLOAT_EQ(target.Asked.MaxY, 100.0f);
}
