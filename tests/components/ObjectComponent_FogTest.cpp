// Fog and global clip planes: what they set in the scene graph of their world, when, and their XML.

#include "framework/components/ObjectComponent_Fog.h"
#include "framework/components/ObjectComponent_GlobalClipPlane.h"

#include "ComponentWorldSupport.h"

#include <string>

namespace
{
// Checks how fog and clip plane components push their settings into the scene graph of their
// world. Components are built bare or from XML and stay outside a world until they are attached,
// which activates them and writes their values to the graph. Reading XML while attached writes to
// the graph as well. The tests share the fixture's one graph, so a component switched on earlier
// in a test is still visible in later checks. Components that are never attached are deleted by
// the test itself.
class FogTest : public ComponentWorldTest
{
protected:
    template <class T> T* Read(T* component, const std::string& xml)
    {
        // Reading works on a component that is already attached too, which the deactivation test
        // uses. Anything printed during the read is swallowed.
        CaptureStdoutOf([&] { component->ReadFromXML(*Parse(xml)); });
        return component;
    }
    CObjectComponent_Fog* NewFog(const std::string& xml = "")
    {
        // With empty text no read takes place, so the constructor's values stay. That differs from
        // reading an element with attributes left out, which brings in the per-attribute defaults.
        auto* fog = new CObjectComponent_Fog(Class_CObjectComponent_Fog.GetUniqueObjectName());
        return xml.empty() ? fog : Read(fog, xml);
    }
    CObjectComponent_GlobalClipPlane* NewClipPlane(const std::string& xml = "")
    {
        // The class's factory makes the plane, so the name checked further down is the one the
        // factory gives. The factory returns a base pointer, hence the cast.
        auto* plane = dynamic_cast<CObjectComponent_GlobalClipPlane*>(Class_CObjectComponent_GlobalClipPlane.GetFactory()());
        return xml.empty() ? plane : Read(plane, xml);
    }
};
} // namespace

TEST_F(FogTest, FogActivatedWithoutXmlIsOnLinearWhiteFromOneHundredToTenThousand)
{
    Attach(*NewObject("Weather"), NewFog());
    EXPECT_TRUE(Graph().IsGlobalFogEnabled());
    EXPECT_EQ(Graph().GetGlobalFogAttenuationMode(), FOG_Linear);
    const CColor& color = Graph().GetGlobalFogColor();
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_EQ(color.g, 1.0f);
    EXPECT_EQ(color.b, 1.0f);
    EXPECT_EQ(color.a, 1.0f);
    EXPECT_EQ(Graph().GetGlobalFogStart(), 100.0f);
    EXPECT_EQ(Graph().GetGlobalFogEnd(), 10000.0f);
    EXPECT_EQ(Graph().GetGlobalFogDensity(), 0.5f);
}

TEST_F(FogTest, ModeNamesMatchInAnyCaseAndInFullAndDistancesDefaultPerAttribute)
{
    // A missing attribute does not keep the constructor's value: Start='7' alone turns the end
    // from 10000 into 1, End='70' alone turns the start from 100 into 0, and a Density without a
    // value becomes 1. An unknown mode name, in contrast, keeps the mode set before it, so
    // 'nonsense' after 'EXPONENTIAL' changes nothing. 'Exp' is no match because a prefix is not
    // enough.
    struct
    {
        const char* Xml;
        EFogAttenuationMode Mode;
        float Start, End, Density;
    } cases[] = {
        {"<FogAttenuationMode mode='exponentialsquared'/>", FOG_ExponentialSquared, 100, 10000, 0.5f},
        {"<FogAttenuationMode mode='Exp'/>", FOG_Linear, 100, 10000, 0.5f},
        {"<FogAttenuationMode mode='EXPONENTIAL'/><FogAttenuationMode mode='nonsense'/>", FOG_Exponential, 100, 10000,
         0.5f},
        // A mode element without "mode" means the first mode.
        {"<FogAttenuationMode mode='Exponential'/><FogAttenuationMode/>", FOG_Linear, 100, 10000, 0.5f},
        {"<Distances Start='7'/>", FOG_Linear, 7, 1, 0.5f},
        {"<Distances End='70'/><Density/>", FOG_Linear, 0, 70, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Xml);
        CObjectComponent_Fog* fog = NewFog(std::string("<object>") + c.Xml + "</object>");
        EXPECT_EQ(fog->GetAttenuationMode(), c.Mode);
        EXPECT_EQ(fog->GetStartDistance(), c.Start);
        EXPECT_EQ(fog->GetEndDistance(), c.End);
        EXPECT_EQ(fog->GetDensity(), c.Density);
        delete fog;
    }
    // The colour follows the same rule: giving only r drops g from the white default of 1 to 0,
    // while a missing alpha becomes 1.
    CObjectComponent_Fog* colored = NewFog("<object><FogColor r='0.5'/></object>");
    EXPECT_EQ(colored->GetFogColor().r, 0.5f);
    EXPECT_EQ(colored->GetFogColor().g, 0.0f);
    EXPECT_EQ(colored->GetFogColor().a, 1.0f);
    delete colored;
}

TEST_F(FogTest, DeactivationSwitchesFogOffKeepingItsValuesAndAReadSwitchesItOnAgain)
{
    CObjectComponent_Fog* fog = Attach(*NewObject("Weather"), NewFog("<object><Distances Start='5' End='50'/>"
                                                                     "<FogAttenuationMode mode='Exponential'/></object>"));
    ASSERT_TRUE(Graph().IsGlobalFogEnabled());
    // Only the enabled flag is cleared. The start, end and mode in the graph stay as the component
    // last wrote them.
    fog->Activate(false);
    EXPECT_FALSE(Graph().IsGlobalFogEnabled());
    EXPECT_EQ(Graph().GetGlobalFogStart(), 5.0f);
    EXPECT_EQ(Graph().GetGlobalFogEnd(), 50.0f);
    EXPECT_EQ(Graph().GetGlobalFogAttenuationMode(), FOG_Exponential);
    // The component was deactivated just before, yet a read writes its values and switches the fog
    // on again without a call to Activate.
    Read(fog, "<object><Density value='0.25'/></object>");
    EXPECT_TRUE(Graph().IsGlobalFogEnabled());
    EXPECT_EQ(Graph().GetGlobalFogDensity(), 0.25f);
}

TEST_F(FogTest, FogOutsideAWorldKeepsItsValuesUntilAnActivationFindsAGraph)
{
    // The values are read before there is a world, so they can only be stored. Attaching activates
    // the component, and that is when the start of 3 reaches the graph.
    CObjectComponent_Fog* fog = NewFog("<object><Distances Start='3' End='30'/></object>");
    EXPECT_FALSE(Graph().IsGlobalFogEnabled());
    Attach(*NewObject("Weather"), fog);
    EXPECT_TRUE(Graph().IsGlobalFogEnabled());
    EXPECT_EQ(Graph().GetGlobalFogStart(), 3.0f);
}

TEST_F(FogTest, BothComponentsRoundTripTheirXml)
{
    CObjectComponent_Fog* fog = NewFog("<object><FogAttenuationMode mode='exponentialSQUARED'/>"
                                       "<FogColor r='0.1' g='0.2' b='0.3' a='0.4'/><Distances Start='2' End='3'/>"
                                       "<Density value='0.7'/></object>");
    CXmlElement written(CString("object"));
    fog->WriteToXML(written, true);
    // The mode was read as 'exponentialSQUARED' but is written in its fixed spelling, so the XML
    // does not keep the case of the input.
    EXPECT_NE(ToText(written).find("ExponentialSquared"), std::string::npos);
    CObjectComponent_Fog* copy = Read(NewFog(), ToText(written));
    EXPECT_EQ(copy->GetAttenuationMode(), FOG_ExponentialSquared);
    // Compared exactly: the numbers must survive the way through text without losing a bit of
    // float precision.
    EXPECT_EQ(copy->GetFogColor().b, 0.3f);
    EXPECT_EQ(copy->GetFogColor().a, 0.4f);
    EXPECT_EQ(copy->GetStartDistance(), 2.0f);
    EXPECT_EQ(copy->GetEndDistance(), 3.0f);
    EXPECT_EQ(copy->GetDensity(), 0.7f);

    CObjectComponent_GlobalClipPlane* plane = NewClipPlane("<object x='1' y='2' z='3' w='4' index='2'/>");
    CXmlElement planeXml(CString("object"));
    plane->WriteToXML(planeXml, true);
    CObjectComponent_GlobalClipPlane* planeCopy = Read(NewClipPlane(), ToText(planeXml));
    EXPECT_EQ(planeCopy->GetIndex(), 2);
    EXPECT_EQ(planeCopy->GetPlane().W, 4.0f);
    EXPECT_EQ(planeCopy->GetPlane().Y, 2.0f);
    delete fog;
    delete copy;
    delete plane;
    delete planeCopy;
}

TEST_F(FogTest, AClipPlaneIsNamedFromTheComponentBaseAndDrivesPlaneZeroWithoutAnIndex)
{
    CObjectComponent_GlobalClipPlane* plane = NewClipPlane();
    EXPECT_EQ(plane->GetName().GetString().substr(0, 21), CString("CObjectComponentBase_"));
    // The index is -1 until XML is read. A read without an index attribute makes it 0, so such a
    // plane drives the first clip plane.
    EXPECT_EQ(plane->GetIndex(), -1);
    Read(plane, "<object x='0' y='0' z='1' w='-2'/>");
    EXPECT_EQ(plane->GetIndex(), 0);
    Attach(*NewObject("Water"), plane);
    ASSERT_TRUE(Graph().GetGlobalClipPlane(0).Enabled);
    // The x, y and z attributes become the normal and w becomes the distance with its sign kept,
    // here -2.
    EXPECT_EQ(Graph().GetGlobalClipPlane(0).Plane.Normal.Z, 1.0f);
    EXPECT_EQ(Graph().GetGlobalClipPlane(0).Plane.Distance, -2.0f);
    plane->Activate(false);
    EXPECT_FALSE(Graph().GetGlobalClipPlane(0).Enabled);

    // Index 4 lies just past the planes looked at here. It must not wrap round or be clamped onto
    // one of planes 0 to 3, which are off at this point.
    Attach(*NewObject("Nowhere"), NewClipPlane("<object z='1' index='4'/>"));
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_FALSE(Graph().GetGlobalClipPlane(i).Enabled);
}

TEST_F(FogTest, AClipPlaneGoesOffInTheGraphItWasEnabledInAfterTheWorldLetGoOfIt)
{
    CObjectComponent_GlobalClipPlane* plane = Attach(*NewObject("Water"), NewClipPlane("<object z='1' index='3'/>"));
    CObjectComponent_Fog* fog = Attach(*NewObject("Weather"), NewFog());
    ASSERT_TRUE(Graph().GetGlobalClipPlane(3).Enabled);
    // A level change takes the world's entry away before its objects are deactivated.
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(TheWorld);
    // The world can no longer be used to look up its graph, so the components must switch off the
    // graph they were enabled in. Looking it up again at this point would leave both settings on.
    plane->GetOwner()->OnRemoveFromWorld();
    fog->GetOwner()->OnRemoveFromWorld();
    EXPECT_FALSE(Graph().GetGlobalClipPlane(3).Enabled);
    EXPECT_FALSE(Graph().IsGlobalFogEnabled());
    // Puts back the entry taken away above, so the world and its graph belong together again when
    // the test ends.
    CGameFramework::SceneGraphManager.RegisterSceneGraph(TheWorld, Graph());
}
