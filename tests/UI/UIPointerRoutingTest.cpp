// Pointer presses and releases reach the widgets under them through the UI manager, as mouse events carrying the
// pointer index; taken events are consumed.

#include "framework/AI/AIDebugFlags.h"
#include "framework/UI/UIButton.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIPaintCanvas.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/components/GameplayDebugFlags.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "framework/input/InputEvent.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gives each test its own framework and UI manager, and sends key events straight to the manager,
// so a test decides exactly when a press, a release or an update happens. A widget has to be on a
// shown screen before an event is sent, or there is nothing for it to land on.
class UIPointerRouting : public testing::Test
{
protected:
    void SetUp() override
    {
        // The framework has to exist before the next line asks it for the UI manager.
        CaptureStdoutOf([] { NewTestFramework(); });
        UI = CGameFramework::StaticGetUIManager();
        // Every pointer rests at the top-left corner of the window.
        CControlMap& controls = CGameInput::InputManager.GetControlMap();
        // Steps through the enum from the first cursor's X axis to the fourth's Y axis, so it
        // relies on those values being consecutive. The dynamic_cast passes over a control that is
        // absent or is not a float control.
        for (int axis = EGameInputControl_Cursor1_XAxis; axis <= EGameInputControl_Cursor4_YAxis; ++axis)
            if (auto* control =
                    dynamic_cast<CInputControl_Float*>(controls.GetControl(static_cast<EGameInputControl>(axis))))
                control->Value = 0.0f;
    }
    void TearDown() override
    {
        // The game pointer is static and outlives the fixture; without this it would still be set
        // once the test is over. UI must not be used after this point.
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }

    // A shown screen holding a canvas at the position.
    CUIPaintCanvas* ShowCanvasAt(float x, float y)
    {
        auto* screen = new CUIScreen(CString("paint"));
        auto* canvas = new CUIPaintCanvas(CString("canvas"));
        screen->AddChild(canvas, -1);
        CaptureStdoutOf(
            [&]
            {
                // The canvas covers 64 x 64 units from the given corner. At 0, 0 it lies under the
                // resting pointers; at 200, 200 it is out of their reach.
                canvas->SetBounds(x, y, 64.0f, 64.0f);
                UI->ShowScreen(*screen, CString(), -1, false);
                UI->Update(0.0f);
            });
        return canvas;
    }
    // Moves the key's state first and sends the event second, because the event carries only the
    // key and the control: whether it is a press or a release is read from the key. The control is
    // chosen apart from the key, so one key object can play several controls. Returns whether the
    // manager took the event.
    bool Send(CInputControl_Key& key, int control, bool down)
    {
        // Only a change of state counts as a press or a release. Passing true twice in a row
        // leaves the key held, so a test needs a release between two presses.
        key.UpdateKeyState(down);
        return UI->OnInputEvent(CInputEvent(&key, static_cast<EGameInputControl>(control)));
    }

    // As a member it is in place before SetUp makes the framework and goes away only after
    // TearDown has reset the game. Tests that load screens write their resource files into it.
    CTempWorkingFolder Folder;
    // Set by SetUp from the framework and never deleted here.
    CUIManager* UI = nullptr;
};
} // namespace

TEST_F(UIPointerRouting, APressTakenByAWidgetHoldsItsPointerUntilTheRelease)
{
    CUIPaintCanvas* canvas = ShowCanvasAt(0.0f, 0.0f);
    CInputControl_Key key("Mouse2_Left");
    // Pointer 1: the second touch slot.
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse2_Left, true));
    // Capture and strokes are kept per pointer index. The second mouse's left button is index 1,
    // so stroke 1 goes down while stroke 0 stays up.
    EXPECT_EQ(UI->GetCapturedWidget(1), canvas);
    EXPECT_TRUE(canvas->GetStroke(1)->Down);
    EXPECT_FALSE(canvas->GetStroke(0)->Down);
    // Held: neither pressed nor released this frame, so not taken.
    key.UpdateKeyState(true);
    EXPECT_FALSE(UI->OnInputEvent(CInputEvent(&key, EGameInputControl_Key_Mouse2_Left)));
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse2_Left, false));
    // The release ends the capture, so the next press has to find its widget anew.
    EXPECT_EQ(UI->GetCapturedWidget(1), nullptr);
    EXPECT_FALSE(canvas->GetStroke(1)->Down);
    // The tap left a dot under the pointer.
    const CColor dot = canvas->GetTexture()->GetPixel(1, 1);
    // The tolerance of 0.01 leaves room for a pixel that is stored less finely than the brush's
    // own colour.
    EXPECT_NEAR(dot.r, canvas->GetBrushColor().r, 0.01f);
    EXPECT_NEAR(dot.g, canvas->GetBrushColor().g, 0.01f);
    EXPECT_NEAR(dot.b, canvas->GetBrushColor().b, 0.01f);

    // Other controls are not the UI's.
    EXPECT_FALSE(Send(key, EGameInputControl_Key_Space, true));
}

TEST_F(UIPointerRouting, APressWhereNoWidgetWantsInputIsNotConsumed)
{
    // The canvas spans 200 to 264 on both axes while the pointer rests at 0, 0, so the press
    // misses it.
    CUIPaintCanvas* canvas = ShowCanvasAt(200.0f, 200.0f);
    CInputControl_Key key("Mouse1_Left");
    EXPECT_FALSE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    EXPECT_EQ(UI->GetCapturedWidget(0), nullptr);
    EXPECT_FALSE(canvas->GetStroke(0)->Down);
    // The refused press captured nothing, so its release has no widget to go to and is refused as
    // well.
    EXPECT_FALSE(Send(key, EGameInputControl_Key_Mouse1_Left, false));
    // Nothing is listed: nothing is taken.
    CUIManager empty(CIndexedString("Empty", CIndexedString::NoNumber));
    // The key was released just above, so this makes a true press. The refusal that follows comes
    // from the manager having no screens, not from a key that is merely held.
    key.UpdateKeyState(true);
    EXPECT_FALSE(empty.OnInputEvent(CInputEvent(&key, EGameInputControl_Key_Mouse1_Left)));
}

namespace
{
// Writes down what the UI manager tells it; it may leave the list while it is told.
class CRecordingUIListener : public CUIEventListener
{
public:
    // Writes the widget's name and the pointer index, so pointer 0 pressing the canvas gives "down
    // canvas 0". A null widget leaves the name empty.
    bool OnUIMouseDown(const CUIMouseEvent& event, CUIWidget* widget) override
    {
        Heard.push_back("down " + std::string(widget ? widget->GetWidgetName().c_str() : "") + " " +
                        std::to_string(event.PointerIndex));
        // Takes itself off the list while the manager is still walking it. The entry is written
        // first, so the event that makes it leave is still on record.
        if (LeaveWhenTold)
            CGameFramework::StaticGetUIManager()->UnregisterUIEventListener(*this);
        return true;
    }
    void OnUIScreenShown(CUIScreen* screen, const CString& tag) override
    {
        // The tag follows a blank even when it is empty, which is why the entry for an untagged
        // screen ends in a space: "shown paint ".
        Heard.push_back("shown " + std::string(screen ? screen->GetWidgetName().c_str() : "") + " " + tag.c_str());
    }
    std::vector<std::string> Heard;
    bool LeaveWhenTold = false;
};
} // namespace

TEST_F(UIPointerRouting, ListenersHearOfTakenPressesAndShownScreensAndWidgetsAreFoundNewestFirst)
{
    // Both are locals, so both must be off the manager's list before the test ends. The first
    // leaves by itself on the first press, the second is taken off at the end.
    CRecordingUIListener first, second;
    first.LeaveWhenTold = true;
    UI->RegisterUIEventListener(first);
    // Registering the same listener again adds nothing: the shown screen is heard once, and a
    // single unregistering is enough to remove it.
    UI->RegisterUIEventListener(first);
    UI->RegisterUIEventListener(second);
    CUIPaintCanvas* canvas = ShowCanvasAt(0.0f, 0.0f);
    // The recorder and the lookup by name both go by the widget name, so it is set before the
    // press.
    canvas->SetWidgetName(CString("canvas"));
    EXPECT_EQ(first.Heard, (std::vector<std::string>{"shown paint "}));

    CInputControl_Key key("Mouse1_Left");
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    // The first leaves as it hears; the walk goes by index, so the second, moved into its place, misses this one,
    // and nobody hears twice.
    EXPECT_EQ(first.Heard, (std::vector<std::string>{"shown paint ", "down canvas 0"}));
    EXPECT_EQ(second.Heard, (std::vector<std::string>{"shown paint "}));
    Send(key, EGameInputControl_Key_Mouse1_Left, false);
    // The listener left hears the next press.
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    // One entry for the shown screen and one for this press; the press before it was missed.
    EXPECT_EQ(second.Heard.size(), 2u);
    Send(key, EGameInputControl_Key_Mouse1_Left, false);

    // The newest screen with the name wins; a closed one is skipped.
    auto* newer = new CUIScreen(CString("newer"));
    // Carries the same widget name as the canvas on the older screen, so the lookup has two
    // candidates to choose from.
    auto* twin = new CUIWidget(CString("canvas"));
    twin->SetWidgetName(CString("canvas"));
    newer->AddChild(twin, -1);
    CaptureStdoutOf([&] { UI->ShowScreen(*newer, CString("top"), -1, false); });
    EXPECT_EQ(second.Heard.back(), "shown newer top");
    EXPECT_EQ(UI->GetWidget(CString("canvas")), twin);
    // With the newer screen closed and an update run, the same lookup falls back to the canvas on
    // the older screen.
    CaptureStdoutOf([&] {
        UI->CloseScreen(*newer);
        UI->Update(0.0f);
    });
    EXPECT_EQ(UI->GetWidget(CString("canvas")), canvas);
    EXPECT_EQ(UI->GetWidget(CString("nothing")), nullptr);
    UI->UnregisterUIEventListener(second);
    // The listener is already gone; removing it once more must change nothing.
    UI->UnregisterUIEventListener(second);
}

// [SECTION] Screens, buttons, drags and keys

namespace
{
// Hears how the manager treats it.
class CEventWidget : public CUIWidget
{
public:
    // Input is switched on here so that presses can land on the widget without each test having to
    // ask for it.
    explicit CEventWidget(const char* name) : CUIWidget(CString(name)) { ReceivesInput = true; }
    // Records the call and then returns the base class's answer, so listening does not change
    // whether the event counts as taken.
    bool OnMouseDown(const CUIMouseEvent& event) override
    {
        Heard.push_back("down");
        return CUIWidget::OnMouseDown(event);
    }
    bool OnMouseUp(const CUIMouseEvent& event) override
    {
        Heard.push_back("up");
        return CUIWidget::OnMouseUp(event);
    }
    // Unlike the other handlers this one does not call the base class. It keeps both positions of
    // the event, since an exit over empty space is expected to carry the same raw cursor in each.
    bool OnMouseExit(const CUIMouseEvent& event) override
    {
        Heard.push_back("exit");
        Exit = event.Position;
        ExitCursor = event.CursorPosition;
        return true;
    }
    bool OnMouseDrag(const CUIMouseEvent& event) override
    {
        Heard.push_back("drag");
        return CUIWidget::OnMouseDrag(event);
    }
    // Kept in order of arrival, so tests can check the sequence as well as the number of calls.
    std::vector<std::string> Heard;
    C2DVector Exit, ExitCursor;
};

// Keeps the button's callbacks in order rather than as a number, so a test can see that down, up
// and press came in that sequence. It must be unregistered before it goes out of scope, as the
// button could still call it.
class CPressCounter : public CUIButtonListener
{
public:
    void OnButtonDown(CUIButton&) override { Heard.push_back("down"); }
    void OnButtonUp(CUIButton&) override { Heard.push_back("up"); }
    void OnButtonPress(CUIButton&) override { Heard.push_back("press"); }
    std::vector<std::string> Heard;
};

// Adds screens, placed widgets and a movable pointer to the fixture. Cursor values are fractions
// of the window, so UI position x, y on a 480 x 320 screen is reached with PointAt(x / 480, y /
// 320).
class UIScreenRouting : public UIPointerRouting
{
protected:
    // A shown screen of 480 x 320 UI units drawn at the render size.
    CUIScreen* ShowScreen(const char* name, bool blocks, const C2DVector& render = C2DVector(480.0f, 320.0f))
    {
        auto* screen = new CUIScreen(CString(name));
        screen->BlocksInput = blocks;
        CaptureStdoutOf([&] {
            // The render size sets how many pixels make a UI unit. The default matches the UI
            // size, one pixel to a unit; 960 x 640 gives two pixels to a unit.
            screen->SetRenderResolution(render);
            UI->ShowScreen(*screen, CString(), -1, false);
            UI->Update(0.0f);
        });
        return screen;
    }
    // Hands the widget back in its own type, so the caller keeps access to test members such as
    // Heard. Each widget is 40 x 40 units: placed at 0, 0 it covers cursor fractions up to 40 /
    // 480 = 0.083 across and 40 / 320 = 0.125 down.
    template <class T>
    T* Add(CUIScreen& screen, T* widget, float x, float y)
    {
        screen.AddChild(widget, -1);
        CaptureStdoutOf([&] {
            widget->SetBounds(x, y, 40.0f, 40.0f);
            UI->Update(0.0f);
        });
        return widget;
    }
    // Moves the first pointer only; the other three stay where they were. The cursor object is
    // told to drop its position afterwards, since it could otherwise go on giving the one from
    // before the move.
    static void PointAt(float x, float y)
    {
        CControlMap& controls = CGameInput::InputManager.GetControlMap();
        static_cast<CInputControl_Float*>(controls.GetControl(EGameInputControl_Cursor1_XAxis))->Value = x;
        static_cast<CInputControl_Float*>(controls.GetControl(EGameInputControl_Cursor1_YAxis))->Value = y;
        // As at the start of a frame.
        if (CGameFramework::Game && CGameFramework::Game->Cursor)
            CGameFramework::Game->Cursor->InvalidateCursorPos();
    }
    // A key of the game's control map, moved and sent.
    bool SendKey(int control, bool down)
    {
        // Uses the key held by the control map rather than one made by the test, so anything that
        // looks the key up there sees the same state as the event. The cast relies on the control
        // being a key.
        auto* key = static_cast<CInputControl_Key*>(
            CGameInput::InputManager.GetControlMap().GetControl(static_cast<EGameInputControl>(control)));
        key->UpdateKeyState(down);
        bool taken = false;
        CaptureStdoutOf([&] { taken = UI->OnInputEvent(CInputEvent(key, static_cast<EGameInputControl>(control))); });
        return taken;
    }
};
} // namespace

TEST_F(UIScreenRouting, WithNoScreensEveryEventIsRefusedFunctionKeysToo)
{
    // Each control is both pressed and released, because some act only on the release: F5 opens
    // its screen then.
    for (int control : {EGameInputControl_Key_Mouse1_Left, EGameInputControl_Key_F5, EGameInputControl_Key_F6,
                        EGameInputControl_Key_BackTick, EGameInputControl_Key_Space})
    {
        EXPECT_FALSE(SendKey(control, true)) << control;
        EXPECT_FALSE(SendKey(control, false)) << control;
    }
    EXPECT_TRUE(UI->GetScreens().empty());
}

TEST_F(UIScreenRouting, EveryPointerButtonValueNamesItsPointer)
{
    CUIScreen* screen = ShowScreen("pointers", false);
    CEventWidget* widget = Add(*screen, new CEventWidget("target"), 0.0f, 0.0f);
    PointAt(0.01f, 0.01f);
    for (int value = EGameInputControl_Key_Mouse1_Left; value <= EGameInputControl_Key_Mouse4_Right; ++value)
    {
        // The button values come in groups of four, one value per pointer. An offset of 1 gives
        // pointer 1, and an offset of 5, in the next group, gives 5 % 4 = 1 again.
        const int pointer = (value - EGameInputControl_Key_Mouse1_Left) % 4;
        // Every pointer rests at the same corner.
        CControlMap& controls = CGameInput::InputManager.GetControlMap();
        for (int axis = EGameInputControl_Cursor1_XAxis; axis <= EGameInputControl_Cursor4_YAxis; ++axis)
            static_cast<CInputControl_Float*>(controls.GetControl(static_cast<EGameInputControl>(axis)))->Value =
                0.01f;
        // A new key has no earlier press behind it, so each value starts with a true press.
        CInputControl_Key key("pointer");
        EXPECT_TRUE(Send(key, value, true)) << value;
        EXPECT_EQ(UI->GetCapturedWidget(pointer), widget) << value;
        EXPECT_TRUE(Send(key, value, false)) << value;
    }
}

TEST_F(UIScreenRouting, ABlockingScreenStopsTheWalkAndANonBlockingOnePassesItOn)
{
    CUIScreen* lower = ShowScreen("lower", false);
    CEventWidget* below = Add(*lower, new CEventWidget("below"), 0.0f, 0.0f);
    // Shown after the lower screen with the same sort order, so it lies on top. It has no widgets
    // of its own to take the press.
    CUIScreen* glass = ShowScreen("glass", false);
    CInputControl_Key key("Mouse1_Left");
    // This is 4.8, 3.2 in UI units, inside the 40 x 40 widget.
    PointAt(0.01f, 0.01f);
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    EXPECT_EQ(below->Heard, (std::vector<std::string>{"down"}));
    Send(key, EGameInputControl_Key_Mouse1_Left, false);
    glass->BlocksInput = true;
    below->Heard.clear();
    // The blocking screen ends the walk without taking the press itself, so the result is false
    // even though a willing widget lies below.
    EXPECT_FALSE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    EXPECT_TRUE(below->Heard.empty());
    Send(key, EGameInputControl_Key_Mouse1_Left, false);
}

TEST_F(UIScreenRouting, AReleaseElsewhereExitsTheCapturedWidget)
{
    CUIScreen* screen = ShowScreen("two", false);
    CEventWidget* first = Add(*screen, new CEventWidget("first"), 0.0f, 0.0f);
    CEventWidget* second = Add(*screen, new CEventWidget("second"), 200.0f, 0.0f);
    CInputControl_Key key("Mouse1_Left");
    PointAt(0.02f, 0.02f);
    // The rest of the test depends on the first widget holding the pointer, so it stops here if
    // the press is not taken.
    ASSERT_TRUE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    // Over the other widget: the first exits, the second hears nothing, the release is taken.
    PointAt(220.0f / 480.0f, 0.02f);
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse1_Left, false));
    EXPECT_EQ(first->Heard, (std::vector<std::string>{"down", "exit"}));
    EXPECT_TRUE(second->Heard.empty());
    EXPECT_EQ(UI->GetCapturedWidget(0), nullptr);

    // Over empty space: not taken, and the exit carries the raw cursor as both positions.
    PointAt(0.02f, 0.02f);
    ASSERT_TRUE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    // This is 240, 240 in UI units, far below both widgets, which end 40 units down.
    PointAt(0.5f, 0.75f);
    EXPECT_FALSE(Send(key, EGameInputControl_Key_Mouse1_Left, false));
    EXPECT_EQ(first->Heard.back(), "exit");
    // The values are the window fractions given to PointAt; in UI units both coordinates would be
    // 240.
    EXPECT_FLOAT_EQ(first->Exit.X, 0.5f);
    EXPECT_FLOAT_EQ(first->Exit.Y, 0.75f);
    EXPECT_FLOAT_EQ(first->ExitCursor.X, 0.5f);
    EXPECT_FLOAT_EQ(first->ExitCursor.Y, 0.75f);
}

TEST_F(UIScreenRouting, ADragStartsPastItsThresholdInPixelsThenFollowsEveryPixel)
{
    // 960 x 640 render pixels for 480 x 320 UI units: half a UI unit per pixel, so the threshold is 2.5 UI units.
    CUIScreen* screen = ShowScreen("drag", false, C2DVector(960.0f, 640.0f));
    CEventWidget* handle = Add(*screen, new CEventWidget("handle"), 0.0f, 0.0f);
    handle->Draggable = true;
    CInputControl_Key key("Mouse1_Left");
    PointAt(10.0f / 480.0f, 10.0f / 320.0f);
    ASSERT_TRUE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    // Takes x in UI units and keeps y at 10, so the distance moved is purely horizontal. No event
    // is sent: drags are found by the manager's update, which compares the pointer with where it
    // was.
    auto moveTo = [&](float x) {
        PointAt(x / 480.0f, 10.0f / 320.0f);
        CaptureStdoutOf([&] { UI->Update(0.0f); });
    };
    // 12.4 - 10 = 2.4 units, or 4.8 pixels, which is short of the threshold.
    moveTo(12.4f);
    EXPECT_EQ(handle->Heard, (std::vector<std::string>{"down"}));
    // 12.6 - 10 = 2.6 units, or 5.2 pixels, which is past it.
    moveTo(12.6f);
    EXPECT_EQ(handle->Heard, (std::vector<std::string>{"down", "drag"}));
    // From then on half a UI unit is enough.
    moveTo(13.2f);
    // 13.2 - 12.6 = 0.6 units, or 1.2 pixels: too little to start a drag, but enough to continue
    // one.
    EXPECT_EQ(handle->Heard.back(), "drag");
    EXPECT_EQ(handle->Heard.size(), 3u);
    // A dragged widget takes its release wherever it happens.
    PointAt(0.9f, 0.9f);
    // The pointer is now at 432, 288, nowhere near the handle. Without a drag this release would
    // have given "exit"; here the handle hears "up".
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse1_Left, false));
    EXPECT_EQ(handle->Heard.back(), "up");
}

TEST_F(UIScreenRouting, F5TogglesTheProfilerScreenBackQueuesCommandScreensAndEAndRDoNothing)
{
    // Written before F5 is sent, because the toggle loads the screen from this file.
    Folder.WriteFile("resources/basic/ui/profilerscreen.obx",
                     "<object class=\"CUIScreen\" WidgetName=\"profiler\"/>");
    ShowScreen("base", false);
    EXPECT_FALSE(SendKey(EGameInputControl_Key_F5, true));
    EXPECT_EQ(UI->GetScreen("profilerscreen"), nullptr);
    // The screen opens on the release, yet the event is still reported as not taken.
    EXPECT_FALSE(SendKey(EGameInputControl_Key_F5, false));
    CUIScreen* profiler = UI->GetScreen("profilerscreen");
    ASSERT_NE(profiler, nullptr);
    EXPECT_EQ(UI->GetScreenSortOrder(profiler), 1000);
    EXPECT_TRUE(UI->GetScreens().back().Debug);
    SendKey(EGameInputControl_Key_F5, true);
    SendKey(EGameInputControl_Key_F5, false);
    // The second press and release asks for the screen to close; the update lets that happen
    // before the lookup.
    CaptureStdoutOf([&] { UI->Update(0.0f); });
    EXPECT_EQ(UI->GetScreen("profilerscreen"), nullptr);

    for (int control : {EGameInputControl_Key_E, EGameInputControl_Key_R})
    {
        EXPECT_FALSE(SendKey(control, true));
        EXPECT_FALSE(SendKey(control, false));
    }
    // Only the base screen is left: the profiler is gone, and neither E nor R opened anything.
    EXPECT_EQ(UI->GetScreens().size(), 1u);

    // The back key has no toggle: a second command screen waits behind the first.
    Folder.WriteFile("resources/basic/ui/commandscreen.obx", "<object class=\"CUIScreen\" WidgetName=\"command\"/>");
    for (int i = 0; i < 2; ++i)
    {
        SendKey(EGameInputControl_Key_BackTick, true);
        SendKey(EGameInputControl_Key_BackTick, false);
    }
    // The base screen and a single command entry. The second command screen gets no entry of its
    // own but sits in the first one's Pending.
    ASSERT_EQ(UI->GetScreens().size(), 2u);
    const CUIManager::CScreenData& command = UI->GetScreens().back();
    EXPECT_EQ(command.Tag, "commandscreen");
    EXPECT_EQ(command.SortOrder, 1000);
    // It shares the profiler's sort order of 1000 but is not marked as a debug screen.
    EXPECT_FALSE(command.Debug);
    ASSERT_NE(command.Pending.Get(), nullptr);
    EXPECT_NE(command.Pending.Get(), command.Screen.Get());
}

TEST_F(UIScreenRouting, FunctionKeysFlipTheDebugFlags)
{
    // A screen has to be up, since with an empty list the function keys are refused.
    ShowScreen("base", false);
    // Listed in key order: F6 flips the first and the key four values later the fifth. The loop
    // adds i to F6, so it relies on those keys being consecutive.
    bool* flags[] = {&GDrawDebugLines, &GDebugRenderPathData, &GAIBrainDrawDebugInfo, &GDebugPerception,
                     &GDrawDebugCollisions};
    for (int i = 0; i < 5; ++i)
    {
        // These are globals shared by the whole test program, so the test compares with whatever
        // value it finds. The second press puts that value back for the tests that follow.
        const bool before = *flags[i];
        SendKey(EGameInputControl_Key_F6 + i, true);
        EXPECT_NE(*flags[i], before) << i;
        SendKey(EGameInputControl_Key_F6 + i, false);
        SendKey(EGameInputControl_Key_F6 + i, true);
        SendKey(EGameInputControl_Key_F6 + i, false);
        EXPECT_EQ(*flags[i], before) << i;
    }
}

TEST_F(UIScreenRouting, AShortcutPressesAndReleasesItsButtonOnTheTopmostScreenThatHasIt)
{
    CUIScreen* screen = ShowScreen("menu", false);
    auto* button = new CUIButton(CString("go"));
    Add(*screen, button, 0.0f, 0.0f);
    screen->SetButtonShortcut(EGameInputControl_Key_Space, button);
    CPressCounter counter;
    button->RegisterButtonListener(counter);
    EXPECT_TRUE(SendKey(EGameInputControl_Key_Space, true));
    // A single key press runs the button through its whole sequence, which leaves the release with
    // nothing to do.
    EXPECT_EQ(counter.Heard, (std::vector<std::string>{"down", "up", "press"}));
    EXPECT_FALSE(SendKey(EGameInputControl_Key_Space, false));

    // A blocking screen above keeps the key from it.
    ShowScreen("cover", true);
    counter.Heard.clear();
    EXPECT_FALSE(SendKey(EGameInputControl_Key_Space, true));
    SendKey(EGameInputControl_Key_Space, false);
    EXPECT_TRUE(counter.Heard.empty());
    // The counter is about to go out of scope while the button still lists it.
    button->UnregisterButtonListener(counter);
}
