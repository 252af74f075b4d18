// Graphic shapes: their drawables in the owner's scene graph, placement, visibility, materials and XML.

#include "framework/components/ObjectComponent_GraphicShape.h"

#include "ComponentWorldSupport.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "support/VectorNear.h"
#include "support/MathConstants.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Exercises a component that owns drawables and keeps them in step with its owner object and the
// scene graph. Settings come from setters or XML, and attaching activates the shape: empty entries
// get a default drawable and the drawables join the graph of the owner's world. Later moves of the
// owner change a drawable's position at once but reach its scene atoms only through the graph's
// update queue. Materials are held in slots for an entry and can be read before any activation.
// Shapes that are never attached must be deleted by the test.
const CQuaternion AboutZ(0.0f, 0.0f, Half, Half); // 90 degrees
const CQuaternion AboutX(Half, 0.0f, 0.0f, Half); // 90 degrees

// Leaves empty entries empty on activation.
class CNoDefaultShape : public CObjectComponent_GraphicShape
{
public:
    CNoDefaultShape() : CObjectComponent_GraphicShape(CIndexedString("Sparse", CIndexedString::NoNumber)) {}
    // Activation asks this method for a drawable to fill an empty entry. Returning null lets entry
    // 0 stay empty, which the base class would not allow.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int) override { return nullptr; }
};

// A plain drawable with a unique name, for filling entries beyond the default one. The shape takes
// it over, so the tests do not delete it.
CGraphicsObjectBase* NewDrawable()
{
    return new CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName());
}

class GraphicShapeTest : public ComponentWorldTest
{
protected:
    // Without XML the shape keeps its constructed state. With XML the text is wrapped in a root
    // element, and output such as load warnings is swallowed. A test that checks warnings
    // therefore has to call ReadFromXML itself.
    CObjectComponent_GraphicShape* NewShape(const std::string& xml = "")
    {
        auto* shape = new CObjectComponent_GraphicShape(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());
        if (!xml.empty())
            CaptureStdoutOf([&] {
                shape->ReadFromXML(*Parse("<object class='CObjectComponent_GraphicShape'>" + xml + "</object>"));
            });
        return shape;
    }
    // Returns -1 when the setting is missing or is no integer, so a setting created with the value
    // 0 can be told from one that was never created.
    int Quality() const
    {
        const auto* property = dynamic_cast<const CProperty_Int*>(
            Game->GetGameProperties().GetProperty(CString("settings.graphics.quality"), PropertyType_Int));
        return property ? property->GetValue() : -1;
    }
    // Writes the smallest material file that loads. The tests then name it in resource attributes
    // by its bare file name.
    std::string WriteMaterialFile(const char* name)
    {
        return Folder.WriteFile(name, "<object class='CResourceObject_Material'/>");
    }
};
} // namespace

TEST_F(GraphicShapeTest, ABareShapeShowsOneDrawableWithItsOwnCopyOfTheDefaultMaterial)
{
    CObjectComponent_GraphicShape* shape = Attach(*NewObject("Rock"), NewShape());
    ASSERT_EQ(shape->GetNumGraphicsObjects(), 1u);
    CGraphicsObjectBase* drawable = shape->GetGraphicsObject(0);
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(&drawable->GetClass(), &Class_CGraphicsObjectBase);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*drawable));
    ASSERT_NE(drawable->GetMaterial(0), nullptr);
    // The shape and the drawable hold the same material object, while the next check shows that it
    // is not the shared default. Changing it therefore does not touch other shapes.
    EXPECT_EQ(drawable->GetMaterial(0), shape->GetMaterial(0, 0));
    EXPECT_NE(drawable->GetMaterial(0), CSceneGraph::GetDefaultMaterial());
    EXPECT_TRUE(drawable->Visible);
    EXPECT_TRUE(shape->IsVisible());
    // A fresh drawable supplies the expected priority group, so the check holds whatever that
    // default is: a shape without a group of its own leaves the drawable's group alone.
    CGraphicsObjectBase fresh(CIndexedString("Fresh", CIndexedString::NoNumber));
    EXPECT_EQ(drawable->GetPriorityGroup(), fresh.GetPriorityGroup());
    EXPECT_EQ(drawable->MaxCullDistance, -1.0f);
    // The missing quality setting is created as 0.
    EXPECT_EQ(Quality(), 0);
    EXPECT_EQ(drawable->ShaderLOD, 0u);

    // The first number is the material slot and the second the entry it belongs to. Either one out
    // of range gives null, and a failed search by material gives -1.
    EXPECT_EQ(shape->GetMaterial(1, 0), nullptr);
    EXPECT_EQ(shape->GetMaterial(0, 3), nullptr);
    EXPECT_EQ(shape->GetMaterialIndex(*shape->GetMaterial(0, 0), 0), 0);
    EXPECT_EQ(shape->GetMaterialIndex(*shape->GetMaterial(0, 0), 5), -1);
    EXPECT_EQ(shape->GetGraphicsObject(7), nullptr);
}

TEST_F(GraphicShapeTest, TheQualitySettingBecomesEveryDrawablesShaderLOD)
{
    // The setting must be in place before the attach, because activation is what copies it into
    // the drawables.
    Game->GetGameProperties().SetProperty(CString("settings.graphics.quality"), CProperty_Int(2));
    CObjectComponent_GraphicShape* shape = NewShape();
    // Only entry 1 is filled here. Activation fills entry 0 by itself, so both a given and a
    // default drawable are covered.
    shape->SetGraphicsObject(NewDrawable(), 1);
    Attach(*NewObject("Rock"), shape);
    ASSERT_NE(shape->GetGraphicsObject(0), nullptr);
    EXPECT_EQ(shape->GetGraphicsObject(0)->ShaderLOD, 2u);
    EXPECT_EQ(shape->GetGraphicsObject(1)->ShaderLOD, 2u);
}

TEST_F(GraphicShapeTest, DrawablesFollowTheOwnerWithTheRelativePlacement)
{
    struct Case
    {
        const char* Name;
        CQuaternion Relative;
        C3DVector Translation;
        bool IgnoreOwnerRotation;
        CQuaternion Rotation;
        C3DVector Position;
    };
    const C3DVector at(1, 2, 3);
    // The owner's quaternion goes on the left. AboutZ times AboutX gives 0.5 in x, y, z and w;
    // swapped, y would be -0.5. The offset (1, 0, 0) turned about Z becomes (0, 1, 0). In the last
    // case the drawable ignores the owner's rotation but its offset is still turned by it, since
    // AboutX alone would leave (1, 0, 0) as it is.
    const Case cases[] = {
        // o.r: r applies first, then the owner's turn.
        {"product", AboutX, C3DVector(), false, CQuaternion(0.5f, 0.5f, 0.5f, 0.5f), at},
        {"identity", CQuaternion(), C3DVector(), false, AboutZ, at},
        {"tiny translation", CQuaternion(), C3DVector(0, 0, 1e-9f), false, AboutZ, at},
        {"turned translation", CQuaternion(), C3DVector(1, 0, 0), false, AboutZ, at + C3DVector(0, 1, 0)},
        {"ignored owner rotation", AboutX, C3DVector(1, 0, 0), true, AboutX, at + C3DVector(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CWorldObject* owner = NewObject("Mover");
        CObjectComponent_GraphicShape* shape = NewShape();
        shape->SetIgnoreOwnerRotation(c.IgnoreOwnerRotation);
        shape->SetRotation(c.Relative);
        shape->SetPosition(c.Translation);
        Attach(*owner, shape);
        // The owner moves after the attach, so the drawable must be updated by the move and not
        // just placed once on activation.
        owner->SetPositionAndRotation(at, AboutZ);
        const CGraphicsObjectBase* drawable = shape->GetGraphicsObject(0);
        ExpectNear(drawable->Rotation, c.Rotation, 1e-6f);
        ExpectNear(drawable->Position, c.Position, 1e-6f);
        if (c.Translation.GetMagnitudeSquared() < 1e-12f)
        {
            // Without a real offset the owner's position must arrive exactly. This is stricter
            // than the tolerance above and leaves no room for rounding from a turned vector.
            EXPECT_EQ(drawable->Position, at);
        }
    }
}

TEST_F(GraphicShapeTest, MovesReachTheSceneAtomsOnlyWhenTheSceneGraphWorksOffItsQueue)
{
    CWorldObject* owner = NewObject("Cart");
    CObjectComponent_GraphicShape* shape = Attach(*owner, NewShape());
    shape->SetGraphicsObject(NewDrawable(), 1);
    // The first update gives the drawables their scene atoms and empties the queue, so what
    // follows is caused by the moves alone.
    Graph().UpdateSceneGraphElements();
    std::vector<const CSceneAtom*> atoms;
    for (unsigned int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(shape->GetGraphicsObject(i)->GetSceneAtoms().size(), 1u);
        // These are raw pointers, so the checks below need the same atoms to stay with their
        // drawables through the later updates.
        atoms.push_back(shape->GetGraphicsObject(i)->GetSceneAtoms()[0].Get());
    }

    // Several moves before a render: every drawable is refreshed, with where the owner is last.
    owner->SetPosition(C3DVector(1, 2, 3));
    // The second move comes before the first was worked off. The atoms still stand at the origin
    // afterwards, and the update takes them straight to (4, 5, 6) without showing (1, 2, 3).
    owner->SetPositionAndRotation(C3DVector(4, 5, 6), AboutZ);
    for (const CSceneAtom* atom : atoms)
        EXPECT_EQ(atom->GetTransform().GetTranslation(), C3DVector(0, 0, 0));
    Graph().UpdateSceneGraphElements();
    for (const CSceneAtom* atom : atoms)
        ExpectNear(atom->GetTransform().GetTranslation(), C3DVector(4, 5, 6), 1e-6f);

    // The queue was worked off: a drawable moved behind the component's back is not refreshed again.
    shape->GetGraphicsObject(1)->Position = C3DVector(7, 7, 7);
    Graph().UpdateSceneGraphElements();
    ExpectNear(atoms[1]->GetTransform().GetTranslation(), C3DVector(4, 5, 6), 1e-6f);
}

TEST_F(GraphicShapeTest, LightingModeIsReadWithoutRegardToCaseAndUnknownTextLeavesIt)
{
    struct Case
    {
        const char* Text;
        int Expected;
    };
    const Case cases[] = {{"STATIC", 2}, {"Dynamic", 1}, {"none", 0}, {"", 1}, {"glowing", 1}};
    for (const Case& c : cases)
    {
        CObjectComponent_GraphicShape* shape = NewShape();
        // Starts from 1 so that text which matches no name, including empty text, can be seen to
        // leave the mode alone. A fallback to 0 would fail the last two cases.
        shape->SetLightingMode(1);
        shape->ReadFromXML(*Parse(std::string("<object><Flags LightingMode='") + c.Text + "'/></object>"));
        EXPECT_EQ(shape->GetLightingMode(), c.Expected) << c.Text;
        delete shape;
    }

    CObjectComponent_GraphicShape* shape = NewShape();
    // 7 has no name, so the attribute is written with empty text. Read back, empty text leaves the
    // mode of the reading shape unchanged, as the fourth case above shows.
    shape->SetLightingMode(7);
    CXmlElement written(CString("object"));
    shape->WriteToXML(written, false);
    const CXmlElement* flags = written.getChildByName("Flags");
    ASSERT_NE(flags, nullptr);
    EXPECT_TRUE(flags->hasAttribute(CString("LightingMode")));
    // The fallback "x" tells an empty attribute from a missing one, which would come back as "x".
    EXPECT_EQ(std::string(flags->getStringAttribute("LightingMode", "x").c_str()), "");
    delete shape;
}

TEST_F(GraphicShapeTest, SettingsWrittenReadBackIntoAnotherShape)
{
    CObjectComponent_GraphicShape* shape =
        NewShape("<Flags visible='false' IgnoreOwnerRotation='true' PriorityGroup='PRIORITY_GROUP_UI'/>"
                 "<Culling distance='50'/><TranslucentSortBias value='2'/><RenderScale x='2' y='2' z='2'/>"
                 "<RelativeTranslation x='1' y='0' z='0'/><RelativeRotation yaw='90'/>");
    CXmlElement written(CString("object"));
    shape->WriteToXML(written, false);
    CObjectComponent_GraphicShape* copy = NewShape();
    copy->ReadFromXML(written);
    EXPECT_FALSE(copy->GetVisibleSetting());
    EXPECT_TRUE(copy->IgnoresOwnerRotation());
    EXPECT_EQ(std::string(copy->GetPriorityGroup().c_str()), "PRIORITY_GROUP_UI");
    EXPECT_EQ(copy->GetCustomCullDistance(), 50.0f);
    EXPECT_EQ(copy->GetTranslucentSortBias(), 2.0f);
    EXPECT_EQ(copy->GetScale(), C3DVector(2, 2, 2));
    EXPECT_EQ(copy->GetPosition(), C3DVector(1, 0, 0));
    // The rotation passes through angles in the XML, so it is compared with a tolerance while the
    // plain numbers are compared exactly. A yaw of 90 is the quarter turn about Z.
    ExpectNear(copy->GetRotation(), AboutZ, 1e-6f);
    // The written material array brings the default copy back inline.
    ASSERT_NE(copy->GetMaterial(0, 0), nullptr);
    delete shape;
    delete copy;
}

TEST_F(GraphicShapeTest, MaterialsWithFilesAreWrittenByReferenceAtTheirSlots)
{
    WriteMaterialFile("bark.mat");
    WriteMaterialFile("moss.mat");
    CObjectComponent_GraphicShape* shape = NewShape("<Array class='CResourceObject_Material'>"
                                                    "<object class='CResourceObject_Material' Index='0' "
                                                    "resource='bark.mat'/>"
                                                    "<object class='CResourceObject_Material' Index='2' "
                                                    "resource='moss.mat'/></Array>");
    CResourceObject_Material* bark = shape->GetMaterial(0, 0);
    CResourceObject_Material* moss = shape->GetMaterial(2, 0);
    ASSERT_NE(bark, nullptr);
    ASSERT_NE(moss, nullptr);
    // Index 2 makes the list three slots long, and the slot in between stays empty.
    EXPECT_EQ(shape->GetMaterial(1, 0), nullptr);

    CXmlElement written(CString("object"));
    shape->WriteToXML(written, false);
    const CXmlElement* array = written.getChildByName("Array");
    ASSERT_NE(array, nullptr);
    // Empty slots are left out of the XML. The Index attribute is therefore needed to put moss
    // back at 2; counting the elements would put it at 1.
    std::vector<int> indices;
    for (const CXmlElement* child = array->getFirstChild(); child; child = child->getNextElement())
        indices.push_back(child->getIntAttribute("Index", -1));
    EXPECT_EQ(indices, (std::vector<int>{0, 2}));

    CObjectComponent_GraphicShape* copy = NewShape();
    copy->ReadFromXML(written);
    // Comparing pointers shows that the copy got the same loaded materials and no duplicates. The
    // first shape must stay alive until these checks are done.
    EXPECT_EQ(copy->GetMaterial(0, 0), bark);
    EXPECT_EQ(copy->GetMaterial(2, 0), moss);
    std::vector<CResourceObject_Material*> slots;
    copy->GetMaterials(slots, 0);
    EXPECT_EQ(slots, (std::vector<CResourceObject_Material*>{bark, nullptr, moss}));
    delete shape;
    delete copy;
}

TEST_F(GraphicShapeTest, ADeletedSlotMovesTheLaterOnesDown)
{
    CObjectComponent_GraphicShape* shape = NewShape();
    // The smart pointers keep the three materials alive on their own, so b survives losing its
    // slot and the pointers compared at the end stay valid.
    CSmartPointer<CResourceObject_Material> a = new CResourceObject_Material(CString("a"));
    CSmartPointer<CResourceObject_Material> b = new CResourceObject_Material(CString("b"));
    CSmartPointer<CResourceObject_Material> c = new CResourceObject_Material(CString("c"));
    shape->SetMaterial(0, a.Get(), 0);
    shape->SetMaterial(1, b.Get(), 0);
    shape->SetMaterial(2, c.Get(), 0);
    // Deleting index 1 turns a, b, c into a, c. Indices 9 and 4 are past the end and must neither
    // remove anything nor add empty slots. Both 'true' and '1' count as deleted, and the element
    // works directly or inside an Array.
    shape->ReadFromXML(*Parse("<object><Material Index='1' deleted='true'/><Material Index='9' deleted='true'/>"
                              "<Array><object class='CResourceObject_Material' Index='4' deleted='1'/></Array>"
                              "</object>"));
    std::vector<CResourceObject_Material*> slots;
    shape->GetMaterials(slots, 0);
    EXPECT_EQ(slots, (std::vector<CResourceObject_Material*>{a.Get(), c.Get()}));
    delete shape;
}

TEST_F(GraphicShapeTest, AMaterialThatFailsToLoadIsReadInlineIntoTheSlotsMaterial)
{
    CObjectComponent_GraphicShape* shape = NewShape();
    // Even an unattached shape has a material in slot 0. Keeping its pointer shows later that the
    // inline data was read into this object and that no new one took its place.
    CResourceObject_Material* own = shape->GetMaterial(0, 0);
    CaptureStdoutOf([&] {
        shape->ReadFromXML(*Parse("<object><object class='CResourceObject_Material' Index='0' resource='gone.mat'>"
                                  "<Array><object class='RenderPass' Index='0'><DiffuseColor r='1' g='0' b='0'/>"
                                  "</object></Array></object></object>"));
    });
    EXPECT_EQ(shape->GetMaterial(0, 0), own);
    // The colour comes from the child elements, which are used because the file cannot be loaded.
    // The missing alpha is read as 1.
    EXPECT_EQ(own->GetDiffuseColor(0), CColor(1, 0, 0, 1));
    delete shape;
}

TEST_F(GraphicShapeTest, ASlotIndexBeyondWhatMaterialsAllowIsRefusedWithAWarning)
{
    CObjectComponent_GraphicShape* shape = NewShape();
    const std::string log = CaptureStdoutOf([&] {
        // One index is far too large and one is negative. Both are refused before the list grows,
        // so it keeps its single slot, and the warnings come in document order.
        shape->ReadFromXML(*Parse("<object><Material Index='2000000000'/><Material Index='-3'/></object>"));
    });
    std::vector<CResourceObject_Material*> slots;
    shape->GetMaterials(slots, 0);
    EXPECT_EQ(slots.size(), 1u);
    const std::string name = shape->GetName().GetString().c_str();
    EXPECT_EQ(log, "WARNING: graphic shape " + name + " skips a material with index 2000000000\n" +
                       "WARNING: graphic shape " + name + " skips a material with index -3\n");
    delete shape;
}

TEST_F(GraphicShapeTest, APriorityGroupReadLaterMovesOnlyDrawablesSetAfterwards)
{
    CObjectComponent_GraphicShape* shape = Attach(*NewObject("Sign"), NewShape());
    const CIndexedString before = shape->GetGraphicsObject(0)->GetPriorityGroup();
    // Reading stores the new group in the shape without touching drawables that are already in the
    // graph.
    shape->ReadFromXML(*Parse("<object><Flags PriorityGroup='PRIORITY_GROUP_UI'/></object>"));
    EXPECT_EQ(shape->GetGraphicsObject(0)->GetPriorityGroup(), before);

    // The shape is active, so a drawable set now takes the stored group and joins the scene graph
    // at once.
    shape->SetGraphicsObject(NewDrawable(), 1);
    const CIndexedString ui("PRIORITY_GROUP_UI", CIndexedString::NoNumber);
    EXPECT_EQ(shape->GetGraphicsObject(1)->GetPriorityGroup(), ui);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*shape->GetGraphicsObject(1)));
    // The setter differs from the XML read: it also moves the drawables that are already there.
    shape->SetPriorityGroup(CString("PRIORITY_GROUP_UI"));
    EXPECT_EQ(shape->GetGraphicsObject(0)->GetPriorityGroup(), ui);
}

TEST_F(GraphicShapeTest, AnEmptyFirstEntryStopsTheVisibilityWalkButNotTheRest)
{
    auto* shape = new CNoDefaultShape;
    shape->SetGraphicsObject(NewDrawable(), 1);
    CGraphicsObjectBase* second = shape->GetGraphicsObject(1);
    CWorldObject* owner = NewObject("Sparse");
    Attach(*owner, shape);
    EXPECT_EQ(shape->GetGraphicsObject(0), nullptr);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*second));
    // The walk over visibility ends at the first empty entry, so the shape counts as not visible
    // although entry 1 holds a visible drawable.
    EXPECT_FALSE(shape->IsVisible());
    // Switched off by hand first, so that SetVisible(true) would show if it got past the empty
    // entry.
    second->Visible = false;
    shape->SetVisible(true);
    EXPECT_FALSE(second->Visible);

    // Moving and deactivating skip the empty entry and go on, unlike the visibility walk. Entry 1
    // must follow the owner and leave the graph.
    owner->SetPosition(C3DVector(4, 5, 6));
    EXPECT_EQ(second->Position, C3DVector(4, 5, 6));
    shape->Activate(false);
    EXPECT_FALSE(Graph().IsGraphicsObjectAttached(*second));
}

TEST_F(GraphicShapeTest, VisibilityFromXmlComesBackOnActivation)
{
    CWorldObject* owner = NewObject("Lamp");
    CObjectComponent_GraphicShape* shape = Attach(*owner, NewShape());
    // Hiding the owner changes the drawables but not the shape's stored setting. The two differ
    // until the next activation applies the setting again, even on a shape that is already active.
    owner->SetVisible(false);
    EXPECT_FALSE(shape->IsVisible());
    EXPECT_TRUE(shape->GetVisibleSetting());
    shape->Activate(true);
    EXPECT_TRUE(shape->IsVisible());
}

TEST_F(GraphicShapeTest, ShaderVariablesReachTheDrawableAtTheIndex)
{
    CObjectComponent_GraphicShape* shape = Attach(*NewObject("Glow"), NewShape());
    shape->SetGraphicsObject(NewDrawable(), 1);
    const CIndexedString name("Glow", CIndexedString::NoNumber);
    shape->SetShaderVariable(name, C4DVector(1, 2, 3, 4), 1);
    // There is no entry 5, so this call must do nothing. In particular it must not fall back to
    // entry 0, which still gives 0 for the variable at the end.
    shape->SetShaderVariable(name, C4DVector(9, 9, 9, 9), 5);
    EXPECT_EQ(shape->GetGraphicsObject(1)->GetShaderVariable(name).Z, 3.0f);
    EXPECT_EQ(shape->GetGraphicsObject(0)->GetShaderVariable(name).Z, 0.0f);
}

TEST_F(GraphicShapeTest, WithoutASceneGraphActivationAddsNothing)
{
    // The entry has to go before the attach, because activation looks up the graph of the owner's
    // world. The default drawable is still made, but it belongs to no graph.
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(TheWorld);
    CObjectComponent_GraphicShape* shape = Attach(*NewObject("Lost"), NewShape());
    ASSERT_NE(shape->GetGraphicsObject(0), nullptr);
    EXPECT_EQ(shape->GetGraphicsObject(0)->GetSceneGraph(), nullptr);
}

TEST_F(GraphicShapeTest, ADestroyedShapeTakesItsDrawablesOutOfTheSceneGraph)
{
    CWorldObject* owner = NewObject("Doomed");
    CObjectComponent_GraphicShape* shape = Attach(*owner, NewShape());
    // A weak pointer does not keep the drawable alive, so it turns null exactly when the shape was
    // its last owner.
    CWeakPointer<CGraphicsObjectBase> drawable(shape->GetGraphicsObject(0));
    ASSERT_TRUE(Graph().IsGraphicsObjectAttached(*drawable));
    owner->RemoveObjectComponent(*shape, true);
    EXPECT_EQ(drawable.Get(), nullptr);
    // No check follows: the call itself has to get through its queue now that the drawable is
    // gone.
    Graph().UpdateSceneGraphElements();
}

TEST_F(GraphicShapeTest, NamedTexturesAreReadRemovedAndWrittenByName)
{
    // Four outcomes in one list: Bark names a file that cannot be loaded and keeps an empty entry,
    // Moss is added without a file and then removed, and the texture without a name is skipped.
    CObjectComponent_GraphicShape* shape = NewShape("<NamedTextures><Texture name='Bark' resource='gone.png'/>"
                                                    "<Texture name='Moss'/><Texture resource='nameless.png'/>"
                                                    "<Texture name='Moss' deleted='true'/></NamedTextures>");
    // Null alone does not tell an empty entry from a missing one, so the written XML is looked at
    // next.
    EXPECT_EQ(shape->GetNamedTexture(CIndexedString("Bark", CIndexedString::NoNumber)), nullptr);
    CXmlElement written(CString("object"));
    shape->WriteToXML(written, false);
    const CXmlElement* textures = written.getChildByName("NamedTextures");
    ASSERT_NE(textures, nullptr);
    // A texture that failed to load stays as an entry holding none.
    ASSERT_EQ(textures->getNumChildElements(), 1);
    const CXmlElement* bark = textures->getChildElement(0);
    EXPECT_EQ(std::string(bark->getStringAttribute("name", "").c_str()), "Bark");
    EXPECT_EQ(std::string(bark->getStringAttribute("resource", "x").c_str()), "");
    delete shape;
}

TEST_F(GraphicShapeTest, TheLocalTransformIsScaleRotationThenTranslation)
{
    CObjectComponent_GraphicShape* shape = NewShape();
    shape->SetScale(C3DVector(2, 1, 1));
    shape->SetRotation(AboutZ);
    shape->SetPosition(C3DVector(1, 2, 3));
    const CMatrix4& m = shape->GetLocalTransform();
    // Points are row vectors, with the translation in the last row. The x axis is first scaled to
    // (2, 0, 0) and then turned to (0, 2, 0). With the rotation first, the 2 would land in the
    // second row as -2. The translation is neither scaled nor turned, so (1, 2, 3) appears
    // unchanged.
    const float expected[4][4] = {{0, 2, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m.M[r][c], expected[r][c], 1e-6f) << r << "," << c;
    delete shape;
}
