// Draggable widgets follow their first pointer, clamp into their drag bounds, tell listeners of every drag and of its
// end, and offer themselves as a drop until one widget accepts. Windows size themselves around their content.

#include "framework/UI/DraggableWidget.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/UI/WindowWidget.h"
#include "framework/core/ClassManager.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/UIPointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Stores the delta of each drag call, including zero ones, so tests can check the number of calls
// as well as the distance moved.
class CDragRecorder : public CWidgetDragListener
{
public:
    void WidgetDragged(CDraggableWidget&, const C2DVector& delta) override { Deltas.push_back(delta); }
    void WidgetDragEnded(CDraggableWidget&) override { ++Ended; }
    std::vector<C2DVector> Deltas;
    int Ended = 0;
};

// Answers drops as told and counts the questions.
class CDropTarget : public CUIWidgetComponent
{
public:
    // The answer is fixed per target, while Asked counts calls whatever the answer, so a test can
    // see both who was asked and where the search stopped.
    explicit CDropTarget(bool accept) : Accept(accept) {}
    bool OnWidgetDropped(CUIWidget*, const C2DVector&) override
    {
        ++Asked;
        return Accept;
    }
    bool Accept;
    int Asked = 0;
};
} // namespace

TEST(UIDraggableWidget, OnlyTheFirstPointerMovesItAndListenersHearEveryPointer)
{
    CDraggableWidget widget(CString("draggable"));
    EXPECT_TRUE(widget.Draggable);
    EXPECT_TRUE(widget.ReceivesInput);
    widget.SetBounds(0.0f, 0.0f, 10.0f, 10.0f);
    CDragRecorder recorder;
    widget.RegisterDragListener(recorder);

    // The third argument of At is the pointer index. Pointer 0 touches first and so owns the
    // movement; pointer 1 joins while it is still down.
    widget.OnMouseDown(At(5, 5, 0));
    widget.OnMouseDown(At(5, 5, 1));
    // Pointer 1 moves by (3, 4), yet the widget stays put. The listener is still called, with a
    // delta of 0 in x.
    widget.OnMouseDrag(At(8, 9, 1));
    EXPECT_EQ(widget.GetPosition().X, 0.0f);
    // Pointer 0 went from x 5 to 15, so the widget moves by 10 and the second recorded delta is
    // 10.
    widget.OnMouseDrag(At(15, 5, 0));
    EXPECT_EQ(widget.GetPosition().X, 10.0f);
    ASSERT_EQ(recorder.Deltas.size(), 2u);
    EXPECT_EQ(recorder.Deltas[0].X, 0.0f);
    EXPECT_EQ(recorder.Deltas[1].X, 10.0f);

    // A pointer index past the slots is ignored, not written past them.
    EXPECT_FALSE(widget.OnMouseDrag(At(50, 50, 9)));
    widget.UnregisterDragListener(recorder);
}

TEST(UIDraggableWidget, DragBoundsClampThePositionAndTheDelta)
{
    CDraggableWidget widget(CString("draggable"));
    widget.SetBounds(50.0f, 0.0f, 10.0f, 10.0f);
    C2DBox bounds;
    // The box is grown point by point. Two points on the line y = 0 give it a width of 100 and no
    // height, which lets the widget slide along x and pins y to 0.
    bounds += C2DVector(0.0f, 0.0f);
    bounds += C2DVector(100.0f, 0.0f);
    widget.SetDragBounds(bounds);
    CDragRecorder recorder;
    widget.RegisterDragListener(recorder);
    widget.OnMouseDown(At(55, 5));
    // The pointer moves by (150, -30), which would put the widget at (200, -30). Clamping gives
    // (100, 0), and the listener gets the distance really covered, 100 - 50 = 50 in x and 0 in y,
    // not the pointer's.
    widget.OnMouseDrag(At(205, -25));
    EXPECT_EQ(widget.GetPosition().X, 100.0f);
    EXPECT_EQ(widget.GetPosition().Y, 0.0f);
    ASSERT_EQ(recorder.Deltas.size(), 1u);
    EXPECT_EQ(recorder.Deltas[0].X, 50.0f);
    EXPECT_EQ(recorder.Deltas[0].Y, 0.0f);
}

TEST(UIDraggableWidget, APointerLeavingEndsItsDragUntilPressedAgain)
{
    CDraggableWidget widget(CString("draggable"));
    widget.SetBounds(0.0f, 0.0f, 10.0f, 10.0f);
    CDragRecorder recorder;
    widget.RegisterDragListener(recorder);
    widget.OnMouseDown(At(5, 5));
    // Leaving ends the drag just once and frees the pointer's slot. The drag that follows is
    // refused, moves nothing and reaches no listener.
    widget.OnMouseExit(At(5, 5));
    EXPECT_EQ(recorder.Ended, 1);
    EXPECT_FALSE(widget.IsPointerDown(0));
    EXPECT_FALSE(widget.OnMouseDrag(At(30, 5)));
    EXPECT_EQ(widget.GetPosition().X, 0.0f);
    EXPECT_TRUE(recorder.Deltas.empty());
    // A fresh touch starts a new drag from its own point, so the move from x 5 to 30 gives 25.
    widget.OnMouseDown(At(5, 5));
    widget.OnMouseDrag(At(30, 5));
    EXPECT_EQ(widget.GetPosition().X, 25.0f);
}

TEST(UIDraggableWidget, ADropStopsAtTheFirstWidgetThatAcceptsIt)
{
    std::unique_ptr<CUIScreen> screen(new CUIScreen(CString("screen")));
    screen->SetTargetResolution(C2DVector(480.0f, 320.0f));
    auto* under = new CUIWidget(CString("under"));
    auto* over = new CUIWidget(CString("over"));
    auto* refusing = new CUIWidget(CString("refusing"));
    // The order of this list is the stacking order: a child added later lies on top, so drops are
    // offered to "refusing", then "over", then "under".
    for (CUIWidget* target : {under, over, refusing})
    {
        target->SetBounds(0.0f, 0.0f, 100.0f, 100.0f);
        screen->AddChild(target, -1);
    }
    auto* underTarget = new CDropTarget(true);
    auto* overTarget = new CDropTarget(true);
    auto* refusingTarget = new CDropTarget(false);
    under->AddComponent(*underTarget);
    over->AddComponent(*overTarget);
    refusing->AddComponent(*refusingTarget);
    auto* dragged = new CDraggableWidget(CString("draggable"));
    // Covers (10, 10) to (30, 30), which lies inside the three overlapping targets, so the release
    // point (20, 20) could reach any of them.
    dragged->SetBounds(10.0f, 10.0f, 20.0f, 20.0f);
    screen->AddChild(dragged, -1);

    // No movement is needed for a drop: touching and releasing on the spot already offers the
    // widget to what lies beneath.
    dragged->OnMouseDown(At(20, 20));
    dragged->OnMouseUp(At(20, 20));
    // Topmost first: the refusing one is asked, then the one above "under", which accepts.
    EXPECT_EQ(refusingTarget->Asked, 1);
    EXPECT_EQ(overTarget->Asked, 1);
    EXPECT_EQ(underTarget->Asked, 0);
}

TEST(UIWindowWidget, AWindowWithoutAScreenFitsAs640By480AndOneByNameOnlyPlacesItsTitle)
{
    auto* content = new CUIWidget(CString("content"));
    content->SetBounds(0.0f, 0.0f, 100.0f, 50.0f);
    std::unique_ptr<CWindowWidget> made;
    CaptureStdoutOf([&] { made.reset(new CWindowWidget(CString("window"), CString("Tools"), content)); });
    CWindowWidget& window = *made;
    EXPECT_TRUE(window.Draggable);
    ASSERT_NE(window.GetTitle(), nullptr);
    EXPECT_EQ(window.GetTitle()->GetText(), "Tools");
    EXPECT_EQ(window.GetContent(), content);
    // With no screen to ask, one pixel counts as 1/640 wide and 1/480 high. The content starts 1
    // pixel from the left and 18 pixels down, below the title.
    EXPECT_FLOAT_EQ(content->GetPosition().X, 1.0f / 640.0f);
    EXPECT_FLOAT_EQ(content->GetPosition().Y, 18.0f / 480.0f);
    // The width is the content's 100 plus a 1 pixel border on either side. The height is the
    // content's 50 plus 18 pixels above it and 1 below.
    EXPECT_FLOAT_EQ(window.GetExtent().X, 2.0f / 640.0f + 100.0f);
    EXPECT_FLOAT_EQ(window.GetExtent().Y, 1.0f / 480.0f + 50.0f + 18.0f / 480.0f);

    std::unique_ptr<CObjectBase> created;
    // Made by class name, a window gets neither title text nor content from a caller, so it falls
    // back to the text "title" and keeps a width of 0, having nothing to fit around.
    CaptureStdoutOf([&] { created.reset(CClass::GetClassManager()->CreateClassFromName(CString("CWindowWidget"))); });
    auto* byName = dynamic_cast<CWindowWidget*>(created.get());
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->GetClass().IsA(Class_CDraggableWidget));
    EXPECT_EQ(byName->GetWidgetName(), "window");
    EXPECT_EQ(byName->GetContent(), nullptr);
    ASSERT_NE(byName->GetTitle(), nullptr);
    EXPECT_EQ(byName->GetTitle()->GetText(), "title");
    // The title is still placed, 1 pixel in and 2 pixels down on the same 640 by 480 scale.
    EXPECT_FLOAT_EQ(byName->GetTitle()->GetRequestedPosition().X, 1.0f / 640.0f);
    EXPECT_FLOAT_EQ(byName->GetTitle()->GetRequestedPosition().Y, 2.0f / 480.0f);
    EXPECT_EQ(byName->GetExtent().X, 0.0f);
}

TEST(UIDraggableWidget, UseParentAsBoundsLetsThePositionReachTheParentsFarEdges)
{
    CUIWidget parent(CString("parent"));
    parent.SetBounds(0.0f, 0.0f, 200.0f, 100.0f);
    auto* widget = new CDraggableWidget(CString("draggable"));
    auto element = ParseXml("<object use_parent_as_bounds='true'/>");
    ASSERT_NE(element, nullptr);
    // The flag is read while the widget has no parent yet. Once the widget has been added and
    // given its size, the drag bounds must be valid.
    widget->ReadFromXML(*element);
    EXPECT_TRUE(widget->GetUseParentAsBounds());
    parent.AddChild(widget, -1);
    widget->SetExtent(C2DVector(10.0f, 10.0f));
    ASSERT_TRUE(widget->GetDragBounds().Valid);
    widget->OnMouseDown(At(5, 5));
    // The pointer moves by (495, -55). The position is clamped to x 200, not 190: the bounds limit
    // the widget's top left corner and take no account of its width of 10.
    widget->OnMouseDrag(At(500, -50));
    EXPECT_EQ(widget->GetPosition().X, 200.0f);
    EXPECT_EQ(widget->GetPosition().Y, 0.0f);

    CXmlElement written(CString("object"));
    widget->WriteToXML(written, false);
    // The fallback passed here is false, so the check fails if the attribute was not written.
    EXPECT_TRUE(written.getBoolAttribute("use_parent_as_bounds", false));
}
