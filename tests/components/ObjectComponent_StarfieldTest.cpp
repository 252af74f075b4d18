// Star-field components: the drawable they show and the "Layer" elements read into their resource.

#include "framework/components/ObjectComponent_Starfield.h"

#include "ComponentWorldSupport.h"
#include "framework/graphics/GraphicsObject_Starfield.h"
#include "support/LogLines.h"

#include <string>

namespace
{
class StarfieldComponentTest : public ComponentWorldTest
{
protected:
    // The component comes back as a raw pointer that the test must dispose of, either by attaching
    // it to an object or by deleting it. The children are wrapped in an object element and read at
    // once, with the output captured; an empty string skips the read altogether, so such a
    // component has seen no XML and has no star-field resource.
    CObjectComponent_Starfield* NewStarfield(const std::string& children = "")
    {
        auto* starfield = dynamic_cast<CObjectComponent_Starfield*>(Class_CObjectComponent_Starfield.GetFactory()());
        if (!children.empty())
            CaptureStdoutOf([&] { starfield->ReadFromXML(*Parse("<object>" + children + "</object>")); });
        return starfield;
    }
};
} // namespace

TEST_F(StarfieldComponentTest, ActivationShowsANewStarfieldAndAnotherActivationWithAnEmptySlotANewSky)
{
    CObjectComponent_Starfield* component = NewStarfield();
    CaptureStdoutOf([&] { Attach(*NewObject("Space"), component); });
    auto* first = dynamic_cast<CGraphicsObject_Starfield*>(component->GetGraphicsObject(0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*first));
    EXPECT_EQ(first->GetName().GetString().substr(0, 20), CString("CGraphicsObjectBase_"));
    EXPECT_EQ(component->GetStarfieldResource(), nullptr);

    // Activation fills a slot that is empty, so the test first deactivates, then clears slot 0,
    // and activates again to get a second drawable.
    component->Activate(false);
    CaptureStdoutOf([&] {
        component->SetGraphicsObject(nullptr, 0);
        component->Activate(true);
    });
    auto* second = dynamic_cast<CGraphicsObject_Starfield*>(component->GetGraphicsObject(0));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

// The layer elements come out of order, with a repeated index and with gaps, to show that Index
// and not the position in the XML decides where a layer goes.
TEST_F(StarfieldComponentTest, LayersFillTheirIndexInOneResourceNamedAfterTheComponent)
{
    CObjectComponent_Starfield* component =
        NewStarfield("<Layer Index='3' ElementSize='0.5' GlowSize='2' GlowStrength='0.3' BandWidth='0.1'/>"
                     "<Layer Index='1' RandomPositions='true' NumElements='40' ColorMode='1'/>"
                     "<Layer Index='1' RandomPositions='true' NumElements='7'/>"
                     "<Layer Index='5' NumElements='9'/>");
    CResourceObject_Starfield* resource = component->GetStarfieldResource();
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetResourceName(), CString("resource_for_") + component->GetName().GetString());
    EXPECT_EQ(CResourceObject::ResourceManager.GetRegisteredResource(resource->GetResourceName(),
                                                                     Class_CResourceObject_Starfield),
              resource);
    const std::vector<CResourceObject_Starfield::CStarfieldLayer*>& layers = resource->GetLayers();
    // The highest index is 5, so the list has 5 + 1 = 6 entries; indices that no element names
    // stay null, which is why a reader of the list must check each entry.
    ASSERT_EQ(layers.size(), 6u);
    EXPECT_EQ(layers[0], nullptr);
    EXPECT_EQ(layers[2], nullptr);
    ASSERT_NE(layers[3], nullptr);
    EXPECT_EQ(layers[3]->ElementSize, 0.5f);
    EXPECT_EQ(layers[3]->GlowSize, 2.0f);
    EXPECT_EQ(layers[3]->GlowStrength, 0.3f);
    EXPECT_EQ(layers[3]->BandWidth, 0.1f);
    EXPECT_TRUE(layers[3]->Elements.empty());
    // The second layer of index 1 replaced the first.
    ASSERT_NE(layers[1], nullptr);
    EXPECT_EQ(layers[1]->Elements.size(), 7u);
    // Stars only on request.
    EXPECT_TRUE(layers[5]->Elements.empty());

    // Writing keeps only the graphic-shape part.
    CXmlElement written(CString("object"));
    component->WriteToXML(written, true);
    EXPECT_EQ(ToText(written).find("Layer"), std::string::npos);
    delete component;
}

// Bad values in the XML are of two kinds here: an index out of range drops the layer with a
// warning, while a star count out of range keeps the layer and is clamped.
TEST_F(StarfieldComponentTest, AnIndexTheListCannotTakeOrAnOversizedStarCountIsBounded)
{
    // Constructed before the component is read, so that the warnings from the read are in its
    // text.
    CLogLines log;
    CObjectComponent_Starfield* component =
        NewStarfield("<Layer Index='2000000000'/><Layer Index='-1'/><Layer Index='256'/>"
                     "<Layer Index='0' RandomPositions='true' NumElements='2000000000'/>"
                     "<Layer Index='1' RandomPositions='true' NumElements='-5'/>");
    EXPECT_TRUE(log.Contains("WARNING: star field")) << log.Text;
    EXPECT_TRUE(log.Contains("index 2000000000"));
    EXPECT_TRUE(log.Contains("index -1"));
    EXPECT_TRUE(log.Contains("index 256"));
    CResourceObject_Starfield* resource = component->GetStarfieldResource();
    ASSERT_NE(resource, nullptr);
    // The three refused indices add no entries, so the list ends at index 1 and has size 2.
    ASSERT_EQ(resource->GetLayers().size(), 2u);
    // A request for 2000000000 stars is cut to 16383, and the one for -5 gives a layer without
    // stars.
    EXPECT_EQ(resource->GetLayers()[0]->Elements.size(), 16383u);
    EXPECT_TRUE(resource->GetLayers()[1]->Elements.empty());
    delete component;
}
