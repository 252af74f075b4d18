// World backgrounds: the quad cropped to the aspect ratio of player 0's viewport, rebuilt when that changes, and
// the XML.

#include "framework/components/ObjectComponent_WorldBackground.h"

#include "ComponentWorldSupport.h"
#include "QuadReading.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Checks how a world background fits its image to the view. The fixture makes backgrounds through
// the class factory, gives player 0 a viewport of a chosen size and reads the built quad back from
// the drawable. Tests set the view first and then attach the background, so the quad is built for
// that ratio without an update; later view changes need an Update to be noticed. A test that makes
// no viewport runs the fallback to ratio 1. The XML test works on backgrounds that have no owner.
class WorldBackgroundTest : public ComponentWorldTest
{
protected:
    CObjectComponent_WorldBackground* NewBackground()
    {
        CObjectComponent_WorldBackground* background = nullptr;
        CaptureStdoutOf([&] {
            background = dynamic_cast<CObjectComponent_WorldBackground*>(Class_CObjectComponent_WorldBackground.GetFactory()());
        });
        return background;
    }
    // Player 0's viewport with a view of that width and height.
    void ViewOf(float width, float height)
    {
        // The viewport is made and registered for player 0 on the first call; later calls just
        // resize it, so a test can change the ratio under a live background.
        if (!Viewport)
        {
            Viewport = new CViewport;
            Game->ViewManager->AddViewport(Viewport, CGameFramework::StaticGetPlayerManager()->GetPlayer(0));
        }
        Viewport->GetClientView().SetViewportRect(0.0f, 0.0f, width, height);
    }
    static CReadQuad Quad(const CObjectComponent_WorldBackground& background)
    {
        const std::vector<CReadQuad> quads = ReadQuads(*background.GetDrawable(), background.GetMaterial(0, 0));
        // A non-fatal check, since gtest's ASSERT macros need a function returning void. An empty
        // result therefore gives a default quad instead of indexing past the end.
        EXPECT_EQ(quads.size(), 1u);
        return quads.empty() ? CReadQuad() : quads[0];
    }

    // Null until the first ViewOf, which the test without a viewport relies on.
    CSmartPointer<CViewport> Viewport;
};
} // namespace

TEST_F(WorldBackgroundTest, TheDefaultQuadCoversTheScreenAndKeepsTheMiddleOfTheImageForTheViewsRatio)
{
    struct
    {
        float Width, Height;
        // Corner order is top left, bottom left, bottom right, top right, matching the positions
        // below. For wide views the visible height is 1/ratio: 1280/720 gives 0.5625, leaving (1 -
        // 0.5625) / 2 = 0.21875 cut off at each end.
        C2DVector UV[4];
    } cases[] = {
        {1280, 720, {C2DVector(0, 0.21875f), C2DVector(0, 0.78125f), C2DVector(1, 0.78125f), C2DVector(1, 0.21875f)}},
        {1024, 768, {C2DVector(0, 0.125f), C2DVector(0, 0.875f), C2DVector(1, 0.875f), C2DVector(1, 0.125f)}},
        {500, 500, {C2DVector(0, 0), C2DVector(0, 1), C2DVector(1, 1), C2DVector(1, 0)}},
        // Narrow views show the middle a of the width, unstretched.
        {800, 1000, {C2DVector(0.1f, 0), C2DVector(0.1f, 1), C2DVector(0.9f, 1), C2DVector(0.9f, 0)}},
    };
    const C3DVector corners[4] = {C3DVector(0, 0, 0.99f), C3DVector(0, 1, 0.99f), C3DVector(1, 1, 0.99f),
                                  C3DVector(1, 0, 0.99f)};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Width / c.Height);
        ViewOf(c.Width, c.Height);
        // No Update follows, so the quad read below must have been built while attaching.
        CObjectComponent_WorldBackground* background = Attach(*NewObject("Backdrop"), NewBackground());
        ASSERT_NE(background->GetDrawable(), nullptr);
        EXPECT_EQ(background->GetDrawable()->GetPriorityGroup().GetString(), CString("PRIORITY_GROUP_SCREEN_BACKGROUND"));
        EXPECT_FALSE(background->GetDrawable()->ClearAfterRender);
        const CReadQuad quad = Quad(*background);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(quad.Positions[k], corners[k]);
            EXPECT_NEAR(quad.UVs[k].X, c.UV[k].X, 1e-6f);
            EXPECT_NEAR(quad.UVs[k].Y, c.UV[k].Y, 1e-6f);
        }
    }
}

TEST_F(WorldBackgroundTest, TheQuadIsRebuiltOnlyWhenTheRatioChanges)
{
    ViewOf(1000, 1000);
    CObjectComponent_WorldBackground* background = Attach(*NewObject("Backdrop"), NewBackground());
    EXPECT_EQ(background->GetAspectRatio(), 1.0f);
    // A quad placed by hand survives updates at the same ratio.
    background->GetDrawable()->ClearAllBuffers();
    background->Update(0.1f);
    // Still empty: at an unchanged ratio Update leaves the cleared buffers alone. A rebuild would
    // have put one quad back.
    EXPECT_EQ(CountQuads(*background->GetDrawable()), 0u);
    ViewOf(2000, 1000);
    background->Update(0.1f);
    EXPECT_EQ(background->GetAspectRatio(), 2.0f);
    // Ratio 2 shows half the image height, so the crop starts at (1 - 0.5) / 2 = 0.25.
    EXPECT_NEAR(Quad(*background).UVs[0].Y, 0.25f, 1e-6f);
}

TEST_F(WorldBackgroundTest, WithoutAViewportOrWithoutAUsableRatioTheQuadIsBuiltForOne)
{
    CObjectComponent_WorldBackground* background = Attach(*NewObject("Backdrop"), NewBackground());
    EXPECT_EQ(background->GetAspectRatio(), 1.0f);
    EXPECT_EQ(Quad(*background).UVs[2], C2DVector(1, 1));
    background->Update(0.1f);
    // An update without a viewport neither drops the quad nor adds a second one.
    EXPECT_EQ(CountQuads(*background->GetDrawable()), 1u);

    // Over a height of 100 these widths give the ratios 0, -1 and infinity, and each must fall
    // back to 1.
    for (float width : {0.0f, -100.0f, std::numeric_limits<float>::infinity()})
    {
        ViewOf(width, 100.0f);
        // The ratio already stands at 1, so the extents are set again under each bad view before
        // the quad is read.
        background->SetImageExtents(C3DVector(0, 0, 0.5f), C2DVector(1, 1));
        EXPECT_EQ(background->GetAspectRatio(), 1.0f);
        const CReadQuad quad = Quad(*background);
        EXPECT_EQ(quad.UVs[0], C2DVector(0, 0));
        EXPECT_EQ(quad.UVs[2], C2DVector(1, 1));
    }
}

TEST_F(WorldBackgroundTest, PositionAndSizeRoundTripAndAreAlwaysWritten)
{
    CObjectComponent_WorldBackground* background = NewBackground();
    // The first 33 characters are the class name and its underscore; the number after them depends
    // on how many were made before.
    EXPECT_EQ(background->GetName().GetString().substr(0, 33), CString("CObjectComponent_WorldBackground_"));
    EXPECT_TRUE(background->GetClass().IsA(Class_CObjectComponent_GraphicShape));
    CXmlElement defaults(CString("object"));
    background->WriteToXML(defaults, false);
    EXPECT_NE(ToText(defaults).find("<Position"), std::string::npos);
    EXPECT_NE(ToText(defaults).find("<Size"), std::string::npos);

    CaptureStdoutOf([&] { background->ReadFromXML(*Parse("<object><Position x='0.25' z='0.5'/><Size x='0.5' y='2'/>"
                                                         "<Size x='0.75'/></object>")); });
    EXPECT_EQ(background->GetImagePosition(), C3DVector(0.25f, 0.0f, 0.5f));
    // The second Size replaces the first as a whole: its missing y becomes 0 and does not keep the
    // 2 read before.
    EXPECT_EQ(background->GetImageSize(), C2DVector(0.75f, 0.0f));
    CXmlElement written(CString("object"));
    background->WriteToXML(written, true);
    CObjectComponent_WorldBackground* copy = NewBackground();
    CaptureStdoutOf([&] { copy->ReadFromXML(written); });
    EXPECT_EQ(copy->GetImagePosition(), C3DVector(0.25f, 0.0f, 0.5f));
    EXPECT_EQ(copy->GetImageSize(), C2DVector(0.75f, 0.0f));
    // Neither background was attached to an object, so the test has to free them itself.
    delete background;
    delete copy;
}
