// A widget tree becomes quads: each widget's settings under its parent's, rebuilt only when more than its position
// changed, fitted by the UI material's mode, clipped by its clipping ancestors and layered in depth slices.

#include "framework/UI/UIMaterial.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidget.h"
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/math/Matrix.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Keeps the quads it is given and counts how often it was emptied.
class CRecordingList : public CGraphicsObject_PrimitiveListBase
{
public:
    CRecordingList() : CGraphicsObject_PrimitiveListBase(CIndexedString("recording", CIndexedString::NoNumber)) {}
    void AddQuadPrimitive(const CQuadPrimitive& quad, CResourceObject_Material&) override { Quads.push_back(quad); }
    void AddTrianglePrimitive(const CTrianglePrimitive&, CResourceObject_Material&) override {}
    void AddPointSpritePrimitive(const CPointSpritePrimitive&, CResourceObject_Material&) override {}
    // Clears is what the tests read as the number of rebuilds. Dropping the old quads matters as
    // well: without it the second nine-grid build would leave 4 + 9 quads instead of 9.
    void ClearAllBuffers() override
    {
        Quads.clear();
        ++Clears;
    }
    using CGraphicsObject_PrimitiveListBase::AddQuadPrimitive;
    std::vector<CQuadPrimitive> Quads;
    int Clears = 0;
};

// Room for the largest texture used here, 256 x 64 texels of 4 bytes, 65536 bytes. NewTexture
// passes on width * height * 4 bytes of it, so a bigger texture needs a bigger array.
unsigned char TexelStore[256 * 64 * 4];

CResourceObject_Texture* NewTexture(unsigned int width, unsigned int height)
{
    auto* texture = new CResourceObject_Texture(CString("widget.png"));
    CImageData level(width * height * 4, TexelStore);
    texture->SetImageData(level, width, height, PF_RGBA8888, false);
    return texture;
}

class UIRenderData : public testing::Test
{
protected:
    void SetUp() override
    {
        Screen.reset(new CUIScreen(CString("screen")));
        // At 480 x 320 one UI unit is one render pixel, so the tests can divide widget positions
        // by 480 and 320 to get the screen fractions that the quads carry.
        Screen->SetRenderResolution(C2DVector(480.0f, 320.0f));
        Texture = NewTexture(256, 64);
        Material = new CUIMaterial();
        Material->SetTexture(Texture.Get(), 0, 0);
    }

    // A widget of the screen with the screen's material, placed at (x, y) in UI units.
    CUIWidget* AddWidget(CUIWidget& parent, float x, float y, float w, float h, EImageFitMode fit)
    {
        auto* widget = new CUIWidget(CString("w"));
        parent.AddChild(widget, -1);
        widget->SetMaterial(Material.Get());
        // The mode belongs to the material that the fixture's widgets share, so the latest
        // AddWidget call decides it for the earlier widgets too.
        Material->FitMode = fit;
        widget->SetBounds(x, y, w, h);
        return widget;
    }

    static CWidgetRenderSettings Root()
    {
        CWidgetRenderSettings root;
        // X and Y span the whole screen as fractions from 0 to 1. The depth range from -0.6 to
        // -0.3 is 0.3 deep, the figure the depth slice test divides.
        root.Box = C3DBox(C3DVector(0.0f, 0.0f, -0.6f), C3DVector(1.0f, 1.0f, -0.3f));
        root.Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
        return root;
    }

    void Build(CUIWidget& widget, CGraphicsObject_PrimitiveListBase& list)
    {
        // An empty clip list makes the given widget the top of the tree. Root() gives equal
        // settings on each call, so a later rebuild is caused on the widget's side and not by the
        // parent's settings.
        std::vector<C2DBox> clips;
        widget.RecursiveBuildRenderData(list, Root(), clips);
    }

    std::unique_ptr<CUIScreen> Screen;
    CSmartPointer<CResourceObject_Texture> Texture;
    CSmartPointer<CUIMaterial> Material;
};
} // namespace

TEST_F(UIRenderData, MovingRebuildsNothingButAColourChangeBeyondItsThresholdDoes)
{
    CUIWidget* widget = AddWidget(*Screen, 10.0f, 10.0f, 48.0f, 24.0f, EImageFitMode_Stretch);
    CRecordingList list;
    Build(*widget, list);
    ASSERT_EQ(list.Clears, 1);
    ASSERT_EQ(list.Quads.size(), 1u);
    for (int frame = 1; frame <= 5; ++frame)
    {
        // The last of the five steps puts the widget at x = 10 + 5 * 7 = 45, the position checked
        // below.
        widget->SetPosition(C2DVector(10.0f + frame * 7.0f, 10.0f));
        Build(*widget, list);
    }
    EXPECT_EQ(list.Clears, 1);
    // The list follows the widget through its position.
    EXPECT_NEAR(list.Position.X, 45.0f / 480.0f, 1e-5f);

    CColor colour = widget->GetColor();
    colour.a -= 0.0005f;
    widget->SetColor(colour);
    // Whatever SetColor does to the flag is undone here, which leaves the colour comparison in the
    // build to decide on a rebuild.
    widget->RenderDirty = false;
    Build(*widget, list);
    EXPECT_EQ(list.Clears, 1);
    // Alpha is now 0.0025 away from the colour the quads were built with, after 0.0005 was too
    // little, so the threshold is pinned between the two.
    colour.a -= 0.002f;
    widget->SetColor(colour);
    widget->RenderDirty = false;
    Build(*widget, list);
    EXPECT_EQ(list.Clears, 2);
}

TEST_F(UIRenderData, WithoutAStageZeroTextureTheListIsHiddenAndEmpty)
{
    CUIWidget* widget = AddWidget(*Screen, 0.0f, 0.0f, 48.0f, 24.0f, EImageFitMode_Stretch);
    CSmartPointer<CUIMaterial> bare = new CUIMaterial();
    widget->SetMaterial(bare.Get());
    CRecordingList list;
    Build(*widget, list);
    EXPECT_TRUE(list.Quads.empty());
    EXPECT_FALSE(list.Visible);
    EXPECT_TRUE(widget->IsVisible());
}

TEST_F(UIRenderData, FitModesGiveTheirTextureSpans)
{
    // Worked for centered: 128 render pixels of 256 texels span 0.5, so the middle runs from 0.25
    // to 0.75. An offset of 0.5 moves both edges outward by 0.25, giving 0 to 1.
    struct CCase
    {
        EImageFitMode Fit;
        float Width;
        C2DVector Offset;
        float ULeft, URight;
    };
    // Stretch adds the offset; none shows the image at its pixel size (240 render pixels of a 256-texel texture);
    // centered widens its span by the offset.
    const CCase cases[] = {
        {EImageFitMode_Stretch, 48.0f, C2DVector(0.25f, 0.0f), 0.25f, 1.25f},
        {EImageFitMode_None, 240.0f, C2DVector(), 0.0f, 240.0f / 256.0f},
        {EImageFitMode_Centered, 128.0f, C2DVector(), 0.25f, 0.75f},
        {EImageFitMode_Centered, 128.0f, C2DVector(0.5f, 0.0f), 0.0f, 1.0f},
    };
    for (const CCase& c : cases)
    {
        CUIWidget* widget = AddWidget(*Screen, 0.0f, 0.0f, c.Width, 24.0f, c.Fit);
        CRecordingList list;
        CWidgetRenderSettings settings = Root();
        // BuildRenderData is called directly, without the recursive walk that would fill these
        // settings, so the box is set by hand in UI units. The position checks below show it comes
        // out divided by the screen size.
        settings.Box = C3DBox(C3DVector(0.0f, 0.0f, 0.0f), C3DVector(c.Width, 24.0f, 0.0f));
        settings.Material = Material.Get();
        settings.Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
        settings.UVOffset = c.Offset;
        widget->BuildRenderData(list, settings, Root());
        ASSERT_EQ(list.Quads.size(), 1u) << c.Fit;
        EXPECT_NEAR(list.Quads[0].TexCoords[0].X, c.ULeft, 1e-4f) << c.Fit;
        EXPECT_NEAR(list.Quads[0].TexCoords[2].X, c.URight, 1e-4f) << c.Fit;
        EXPECT_NEAR(list.Quads[0].Positions[2].X, c.Width / 480.0f, 1e-5f) << c.Fit;
        EXPECT_NEAR(list.Quads[0].Positions[2].Y, 24.0f / 320.0f, 1e-5f) << c.Fit;
    }
}

TEST_F(UIRenderData, ANineGridWithoutCentreAndSidesEmitsTheFourCorners)
{
    CUIWidget* widget = AddWidget(*Screen, 0.0f, 0.0f, 200.0f, 100.0f, EImageFitMode_NineGrid);
    Material->NineGrid.CenterVisible = false;
    Material->NineGrid.SidesVisible = false;
    CRecordingList list;
    Build(*widget, list);
    ASSERT_EQ(list.Quads.size(), 4u);
    // Top-left, top-right, bottom-left, bottom-right; the left column is Left render pixels wide.
    const float w = 200.0f / 480.0f, h = 100.0f / 320.0f;
    EXPECT_NEAR(list.Quads[0].Positions[0].X, 0.0f, 1e-6f);
    EXPECT_NEAR(list.Quads[0].Positions[2].X, 10.0f / 480.0f, 1e-6f);
    EXPECT_NEAR(list.Quads[0].TexCoords[2].X, 10.0f / 256.0f, 1e-6f);
    EXPECT_NEAR(list.Quads[1].Positions[2].X, w, 1e-6f);
    EXPECT_NEAR(list.Quads[2].Positions[2].Y, h, 1e-6f);
    // The insets, 10 on the left, 16 on the right and 18 at the bottom, are ones the material has
    // without the test setting them. The last quad's V therefore starts at 1 - 18 / 64 = 0.71875.
    EXPECT_NEAR(list.Quads[3].Positions[0].X, w - 16.0f / 480.0f, 1e-6f);
    EXPECT_NEAR(list.Quads[3].TexCoords[0].Y, 1.0f - 18.0f / 64.0f, 1e-6f);

    Material->NineGrid.CenterVisible = true;
    Material->NineGrid.SidesVisible = true;
    // The two flags are plain fields of the material, so the widget is marked dirty to have its
    // quads built again: four corners, four sides and the centre make 9.
    widget->RenderDirty = true;
    Build(*widget, list);
    EXPECT_EQ(list.Quads.size(), 9u);
}

TEST_F(UIRenderData, DisjointNestedClipsLeaveAnEmptyScissorAndAWidgetIsNotClippedByItself)
{
    CUIWidget* outer = AddWidget(*Screen, 0.0f, 0.0f, 100.0f, 100.0f, EImageFitMode_Stretch);
    outer->EnableClipChildren(true);
    CUIWidget* inner = AddWidget(*outer, 200.0f, 200.0f, 50.0f, 50.0f, EImageFitMode_Stretch);
    inner->EnableClipChildren(true);
    CUIWidget* leaf = AddWidget(*inner, 0.0f, 0.0f, 10.0f, 10.0f, EImageFitMode_Stretch);
    CRecordingList list;
    Build(*outer, list);
    EXPECT_FALSE(list.UseCustomScissorBox);
    ASSERT_TRUE(inner->GetPrimitiveList()->UseCustomScissorBox);
    EXPECT_GT(inner->GetPrimitiveList()->GetCustomScissorBox().Size.X, 0.0f);
    ASSERT_TRUE(leaf->GetPrimitiveList()->UseCustomScissorBox);
    // The leaf is under both clips, 0 to 100 from outer and 200 to 250 from inner. They do not
    // meet, and the result must be a size of zero, not a negative one.
    const C2DBox& empty = leaf->GetPrimitiveList()->GetCustomScissorBox();
    EXPECT_EQ(empty.Size.X, 0.0f);
    EXPECT_EQ(empty.Size.Y, 0.0f);
}

TEST_F(UIRenderData, VisibleChildrenTakeSlicesOfTheDepthRangeBelowTheParentsMinimum)
{
    CUIWidget* parent = AddWidget(*Screen, 0.0f, 0.0f, 100.0f, 100.0f, EImageFitMode_Stretch);
    CUIWidget* first = AddWidget(*parent, 0.0f, 0.0f, 10.0f, 10.0f, EImageFitMode_Stretch);
    CUIWidget* hidden = AddWidget(*parent, 0.0f, 0.0f, 10.0f, 10.0f, EImageFitMode_Stretch);
    hidden->SetVisible(false);
    CUIWidget* third = AddWidget(*parent, 0.0f, 0.0f, 10.0f, 10.0f, EImageFitMode_Stretch);
    CRecordingList list;
    Build(*parent, list);
    // Three entries: quarters of the 0.3 range, from the parent's minimum -0.6 down.
    EXPECT_NEAR(first->GetPreviousRenderSettings().Box.Min.Z, -0.675f, 1e-5f);
    EXPECT_NEAR(first->GetPreviousRenderSettings().Box.Max.Z, -0.6f, 1e-5f);
    // The divisor counts the hidden child, 0.3 / (3 + 1) = 0.075, but no slice is kept for it: the
    // third child starts right at the first one's minimum, -0.675.
    EXPECT_NEAR(third->GetPreviousRenderSettings().Box.Min.Z, -0.75f, 1e-5f);
    EXPECT_NEAR(third->GetPreviousRenderSettings().Box.Max.Z, -0.675f, 1e-5f);
}

TEST_F(UIRenderData, ARotationBackToZeroKeepsAnIdentityTurnApplied)
{
    class CTurn : public CUIWidgetComponent
    {
    public:
        // The component overwrites the rotation during the build, so the test can turn the widget
        // by changing Angle without marking it dirty.
        void ProcessRenderData(CWidgetRenderSettings& settings) override { settings.Rotation = Angle; }
        float Angle = 0.5f;
    };
    CUIWidget* widget = AddWidget(*Screen, 48.0f, 32.0f, 96.0f, 64.0f, EImageFitMode_Stretch);
    auto* turn = new CTurn();
    widget->AddComponent(*turn);
    CRecordingList list;
    Build(*widget, list);
    ASSERT_NE(widget->GetRotationMatrix(), nullptr);
    // The list points at the widget's own matrix and holds no copy, so the widget must outlive the
    // list's use of it.
    EXPECT_EQ(list.CustomTransform, widget->GetRotationMatrix());
    EXPECT_FALSE(list.CullingEnabled);
    turn->Angle = 0.0f;
    Build(*widget, list);
    ASSERT_EQ(list.CustomTransform, widget->GetRotationMatrix());
    // With no turn the matrix only places the quads at the widget's corner.
    const CMatrix4& m = *widget->GetRotationMatrix();
    EXPECT_NEAR(m.M[0][0], 1.0f, 1e-5f);
    EXPECT_NEAR(m.M[0][1], 0.0f, 1e-5f);
    // 48 / 480 and 32 / 320 both give 0.1, the corner as a fraction of the screen.
    EXPECT_NEAR(m.M[3][0], 0.1f, 1e-5f);
    EXPECT_NEAR(m.M[3][1], 0.1f, 1e-5f);
}
