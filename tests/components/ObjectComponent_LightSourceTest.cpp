// The light source component: its light record in the owner's scene graph, XML, intensity and global lighting.

#include "framework/components/ObjectComponent_LightSource.h"

#include "ComponentWorldSupport.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "support/MathConstants.h"

#include <cmath>
#include <vector>

namespace
{
// The arguments run x, y, z, w. The turn takes the X axis onto the Y axis, which is what the first
// test reads back from the record's Direction.
const CQuaternion TurnedAboutZ(0.0f, 0.0f, Half, Half); // 90 degrees

class LightSourceTest : public ComponentWorldTest
{
protected:
    // The settings are read before the light is attached, so they are already in place when the
    // owner takes the component. Without XML the light keeps the values of its constructor.
    CObjectComponent_LightSource* NewLight(CWorldObject& owner, const std::string& xml = "")
    {
        auto* light = new CObjectComponent_LightSource(CIndexedString("Light", CIndexedString::NoNumber));
        if (!xml.empty())
            light->ReadFromXML(*Parse("<object class='CObjectComponent_LightSource'>" + xml + "</object>"));
        return Attach(owner, light);
    }
};
} // namespace

TEST_F(LightSourceTest, ANewLightShowsAsAWhiteDirectionalLightAtItsOwnerTurnedWithIt)
{
    CWorldObject* lamp = NewObject("Lamp");
    lamp->SetPositionAndRotation(C3DVector(1, 2, 3), TurnedAboutZ);
    CObjectComponent_LightSource* light = NewLight(*lamp);

    // Attaching alone must put the record into the graph; no update or activation is called in
    // between.
    ASSERT_EQ(Graph().GetNumActiveLights(), 1u);
    const CGraphicsObject_Light* record = Graph().GetLight(0);
    // The graph holds the component's own record and not a copy, so the pointer kept here shows
    // later changes to the light as well.
    ASSERT_EQ(record, light->GetGraphicsObject());
    EXPECT_EQ(record->LightType, CGraphicsObject_Light::LightType_Directional);
    EXPECT_EQ(record->AttenuationMode, ATTENUATION_Linear);
    EXPECT_EQ(record->LightColor, CColor(1, 1, 1, 1));
    EXPECT_EQ(record->Range, 1000.0f);
    EXPECT_EQ(record->Position, C3DVector(1, 2, 3));
    // The direction comes out of a quaternion product in floats, so it is compared with a
    // tolerance, while the position above is passed on exactly.
    EXPECT_NEAR(record->Direction.X, 0.0f, 1e-6f);
    EXPECT_NEAR(record->Direction.Y, 1.0f, 1e-6f);
    EXPECT_NEAR(record->Direction.Z, 0.0f, 1e-6f);
    EXPECT_TRUE(light->GetBounds().Valid);
    // The box of a directional light does not follow its range: it reaches 100 although the range
    // is 1000.
    EXPECT_EQ(light->GetBounds().Max, C3DVector(100, 100, 100));

    // The translation is added as it is, not turned with the owner.
    light->RelativeTranslation = C3DVector(1, 0, 0);
    // Moving the owner brings the new translation into the record. The owner is still turned by 90
    // degrees, so a turned translation would give (0, 1, 0) instead of the expected (1, 0, 0).
    lamp->SetPosition(C3DVector(0, 0, 0));
    EXPECT_EQ(record->Position, C3DVector(1, 0, 0));

    lamp->RemoveObjectComponent(*light, true);
    EXPECT_EQ(Graph().GetNumActiveLights(), 0u);
}

TEST_F(LightSourceTest, XmlSettingsReachComponentAndRecordWithTheTablesDefaults)
{
    CWorldObject* lamp = NewObject("Lamp");
    // Names are matched without regard to case. 'torch' is no known type and must not displace the
    // 3 that 'spot' has set.
    CObjectComponent_LightSource* light = NewLight(*lamp, "<LightType type='spot'/><LightType type='torch'/>"
                                                          "<AttenuationMode mode='CONSTANT'/>"
                                                          "<Range value='40'/><Attenuation value='2'/>"
                                                          "<LightColor r='0.5' g='0.25'/>");
    EXPECT_EQ(light->LightType, 3);
    EXPECT_EQ(light->AttenuationMode, 0);
    // Blue and alpha are not given, and their defaults differ: 0 for the colour channel, 1 for
    // alpha.
    EXPECT_EQ(light->GetColor(), CColor(0.5f, 0.25f, 0.0f, 1.0f));
    const CGraphicsObject_Light* record = light->GetGraphicsObject();
    EXPECT_EQ(record->LightType, 3);
    EXPECT_EQ(record->Range, 40.0f);
    EXPECT_EQ(record->Attenuation, 2.0f);

    // Missing attributes take the table's defaults, not the current values.
    light->ReadFromXML(*Parse("<object><AttenuationMode/><Range/><Flags/><AngleMax/></object>"));
    // The mode was 0 (constant) before this read, so a 1 can only come from the default for a
    // missing attribute.
    EXPECT_EQ(light->AttenuationMode, 1);
    EXPECT_EQ(record->AttenuationMode, ATTENUATION_Linear);
    EXPECT_EQ(light->Range, 0.0f);
    // The light is already attached during this second read, and the record has to follow it
    // without any further call from the owner.
    EXPECT_EQ(record->Range, 0.0f);
    EXPECT_FALSE(light->CastsShadows);
    EXPECT_EQ(light->AngleMax, 0.0f);
}

TEST_F(LightSourceTest, WritingReadsBackAndAnUnknownTypeShowsAsDirectional)
{
    CObjectComponent_LightSource* light = NewLight(*NewObject("Lamp"), "<LightType type='Point'/>"
                                                                       "<AttenuationMode mode='Quadratic'/>"
                                                                       "<Range value='12.5'/>"
                                                                       "<RelativeTranslation x='1' y='2' z='3'/>");
    CXmlElement written(CString("object"));
    light->WriteToXML(written, false);
    // The copy has no owner and so no record in a graph; reading must work on the component's
    // fields alone.
    CObjectComponent_LightSource copy(CIndexedString("Copy", CIndexedString::NoNumber));
    copy.ReadFromXML(written);
    EXPECT_EQ(copy.LightType, 2);
    EXPECT_EQ(copy.AttenuationMode, 2);
    EXPECT_EQ(copy.Range, 12.5f);
    EXPECT_EQ(copy.RelativeTranslation, C3DVector(1, 2, 3));
    // A Flags element without its attribute reads as false, as the test above shows, so what the
    // writer puts out must not switch the shadows off.
    EXPECT_TRUE(copy.CastsShadows);

    // 7 lies outside the known types. The writer falls back to a name that can be read again,
    // while the debug text shows openly that the type is unknown.
    light->LightType = 7;
    CXmlElement odd(CString("object"));
    light->WriteToXML(odd, false);
    EXPECT_EQ(std::string(odd.getChildByName("LightType")->getStringAttribute("type", "").c_str()), "Directional");
    std::vector<CString> lines;
    light->GetDebugText(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::string(lines[0].c_str()), "Light: <unknowntype>");
}

TEST_F(LightSourceTest, IntensityFollowsTypeRangeAndAttenuation)
{
    CWorldObject* lamp = NewObject("Lamp");
    CObjectComponent_LightSource* light = NewLight(*lamp);
    struct Case
    {
        int Type;
        int Mode;
        float Attenuation;
        float Distance;
        float Expected;
    };
    // The linear rows fit 10 / distance held to at most 1: 20 gives 0.5, 100 gives 0.1, and 5
    // would give 2 but is held at 1. Constant attenuation gives 1 / attenuation, so 4 gives 0.25.
    // The range itself still counts (100 is lit, 100.5 is not). An unknown mode and a spot light
    // give 0, and types 1 and 4 ignore the distance.
    const Case cases[] = {
        {2, 1, 1, 5, 1.0f},    {2, 1, 1, 20, 0.5f},     {2, 1, 1, 100, 0.1f}, {2, 1, 1, 100.5f, 0.0f},
        {2, 1, 1, 0, 1.0f},    {2, 0, 4, 50, 0.25f},    {2, 0, 4, 101, 0.0f}, {2, 2, 1, 2000, 0.0f},
        {2, 9, 1, 5, 0.0f},    {3, 1, 1, 5, 0.0f},      {1, 1, 1, 1e6f, 1.0f}, {4, 1, 1, 1e6f, 1.0f},
        // Constant attenuation is not clamped, yet a zero one gives a finite intensity anywhere in range.
        {2, 0, 0.5f, 50, 2.0f}, {2, 0, 0, 0, 1.0f},     {2, 0, 0, 50, 1.0f},
    };
    // One range serves every row. The lamp stays at the origin, so the x coordinate of the point
    // is the distance.
    light->Range = 100.0f;
    for (const Case& c : cases)
    {
        light->LightType = c.Type;
        light->AttenuationMode = c.Mode;
        light->Attenuation = c.Attenuation;
        EXPECT_FLOAT_EQ(light->GetLightIntensityAtWorldPosition(C3DVector(c.Distance, 0, 0)), c.Expected)
            << "type " << c.Type << " mode " << c.Mode << " distance " << c.Distance;
    }

    // A light without an owner has no place in the world, and its intensity is 0 even at the
    // origin.
    CObjectComponent_LightSource loose(CIndexedString("Loose", CIndexedString::NoNumber));
    EXPECT_EQ(loose.GetLightIntensityAtWorldPosition(C3DVector::ZeroVector), 0.0f);
}

TEST_F(LightSourceTest, GlobalLightingSumsTheLightsThatReachThePoint)
{
    // With no lights the sum is black but opaque. Alpha is not added up: it is still 1 below,
    // where two lights contribute.
    EXPECT_EQ(CObjectComponent_LightSource::GetGlobalLightingAtWorldPosition(C3DVector::ZeroVector),
              CColor(0, 0, 0, 1));
    // At 9.5 the point light is inside its range of 10 and close enough for full intensity, so its
    // 0.5 arrives undiminished. The single-light intensity still counts a point exactly at the
    // range; this sum does not.
    NewLight(*NewObject("Point"), "<LightType type='Point'/><Range value='10'/><LightColor r='0.5'/>");
    NewLight(*NewObject("Ambient"), "<LightType type='Ambient'/><Range value='1'/><LightColor g='0.25'/>");
    EXPECT_EQ(CObjectComponent_LightSource::GetGlobalLightingAtWorldPosition(C3DVector(9.5f, 0, 0)),
              CColor(0.5f, 0.25f, 0.0f, 1.0f));
    // Exactly at the range the point light does not count; the ambient light counts everywhere.
    EXPECT_EQ(CObjectComponent_LightSource::GetGlobalLightingAtWorldPosition(C3DVector(0, 10, 0)),
              CColor(0.0f, 0.25f, 0.0f, 1.0f));
}

TEST_F(LightSourceTest, DestroyingAnActiveLightLeavesANullEntryThatLightingSkips)
{
    CWorldObject* lamp = NewObject("Lamp");
    CObjectComponent_LightSource* light = NewLight(*lamp, "<LightType type='Ambient'/><LightColor r='1'/>");
    ASSERT_EQ(Graph().GetNumActiveLights(), 1u);
    // The light is deleted directly instead of being removed through its owner. Removal takes the
    // entry out of the graph; here the entry stays and only its pointer becomes null, so the count
    // is no proof that a light exists.
    delete light;
    EXPECT_EQ(Graph().GetNumActiveLights(), 1u);
    EXPECT_EQ(Graph().GetLight(0), nullptr);
    EXPECT_EQ(CObjectComponent_LightSource::GetGlobalLightingAtWorldPosition(C3DVector::ZeroVector),
              CColor(0, 0, 0, 1));
}

TEST_F(LightSourceTest, WithoutASceneGraphTheLightSimplyDoesNotShow)
{
    // The graph has to be unregistered before the light is made, because the light looks for it
    // when it is attached.
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(TheWorld);
    CWorldObject* lamp = NewObject("Lamp");
    CObjectComponent_LightSource* light = NewLight(*lamp);
    EXPECT_EQ(Graph().GetNumActiveLights(), 0u);
    // Removal must also cope with a light that never got into a graph.
    lamp->RemoveObjectComponent(*light, true);
    EXPECT_EQ(Graph().GetNumActiveLights(), 0u);
}

TEST_F(LightSourceTest, BoundsCoverThePointLightsSphereAndTheSpotLightsCone)
{
    // A negative range gives the same box as a range of 4, but the bounding radius keeps the sign.
    CObjectComponent_LightSource* point = NewLight(*NewObject("Bulb"), "<LightType type='Point'/><Range value='-4'/>");
    EXPECT_EQ(point->GetBounds().Min, C3DVector(-4, -4, -4));
    EXPECT_EQ(point->GetBounds().Max, C3DVector(4, 4, 4));
    EXPECT_LT(point->GetBounds().BoundingRadius, 0.0f);

    // The cone angle is in degrees: 30 degrees over a range of 10 opens 10 tan 30 to each side.
    CObjectComponent_LightSource* spot =
        NewLight(*NewObject("Torch"), "<LightType type='Spot'/><Range value='10'/><AngleMax value='30'/>");
    // tan 30 degrees is about 0.577, so the cone is about 5.77 wide to each side at its far end.
    // The conversion to radians is done here by hand, so the test does not lean on the component's
    // own.
    const float spread = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_EQ(spot->GetBounds().Min, C3DVector(0, 0, 0));
    EXPECT_NEAR(spot->GetBounds().Max.X, 10.0f, 1e-5f);
    EXPECT_NEAR(spot->GetBounds().Max.Y, spread, 1e-5f);
    EXPECT_NEAR(spot->GetBounds().Max.Z, spread, 1e-5f);
}
