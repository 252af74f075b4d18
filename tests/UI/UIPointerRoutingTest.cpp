// Pointer presses and releases reach the widgets under them through the UI manager, as mouse events carrying the
// pointer index; taken events are consumed.

#include "framework/UI/UIManager.h"
#include "framework/UI/UIPaintCanvas.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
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
class UIPointerRouting : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([] { NewTestFramework(); });
        UI = CGameFramework::StaticGetUIManager();
        // Every pointer rests at the top-left corner of the window.
        CControlMap& controls = CGameInput::InputManager.GetControlMap();
        for (int axis = EGameInputControl_Cursor1_XAxis; axis <= EGameInputControl_Cursor4_YAxis; ++axis)
            if (auto* control =
                    dynamic_cast<CInputControl_Float*>(controls.GetControl(static_cast<EGameInputControl>(axis))))
                control->Value = 0.0f;
    }
    void TearDown() override
    {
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
                canvas->SetBounds(x, y, 64.0f, 64.0f);
                UI->ShowScreen(*screen, CString(), -1, false);
                UI->Update(0.0f);
            });
        return canvas;
    }
    bool Send(CInputControl_Key& key, int control, bool down)
    {
        key.UpdateKeyState(down);
        return UI->OnInputEvent(CInputEvent(&key, static_cast<EGameInputControl>(control)));
    }

    CTempWorkingFolder Folder;
    CUIManager* UI = nullptr;
};
} // namespace

TEST_F(UIPointerRouting, APressTakenByAWidgetHoldsItsPointerUntilTheRelease)
{
    CUIPaintCanvas* canvas = ShowCanvasAt(0.0f, 0.0f);
    CInputControl_Key key("Mouse2_Left");
    // Pointer 1: the second touch slot.
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse2_Left, true));
    EXPECT_EQ(UI->GetCapturedWidget(1), canvas);
    EXPECT_TRUE(canvas->GetStroke(1)->Down);
    EXPECT_FALSE(canvas->GetStroke(0)->Down);
    // Held: neither pressed nor released this frame, so not taken.
    key.UpdateKeyState(true);
    EXPECT_FALSE(UI->OnInputEvent(CInputEvent(&key, EGameInputControl_Key_Mouse2_Left)));
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse2_Left, false));
    EXPECT_EQ(UI->GetCapturedWidget(1), nullptr);
    EXPECT_FALSE(canvas->GetStroke(1)->Down);
    // The tap left a dot under the pointer.
    const CColor dot = canvas->GetTexture()->GetPixel(1, 1);
    EXPECT_NEAR(dot.r, canvas->GetBrushColor().r, 0.01f);
    EXPECT_NEAR(dot.g, canvas->GetBrushColor().g, 0.01f);
    EXPECT_NEAR(dot.b, canvas->GetBrushColor().b, 0.01f);

    // Other controls are not the UI's.
    EXPECT_FALSE(Send(key, EGameInputControl_Key_Space, true));
}

TEST_F(UIPointerRouting, APressWhereNoWidgetWantsInputIsNotConsumed)
{
    CUIPaintCanvas* canvas = ShowCanvasAt(200.0f, 200.0f);
    CInputControl_Key key("Mouse1_Left");
    EXPECT_FALSE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    EXPECT_EQ(UI->GetCapturedWidget(0), nullptr);
    EXPECT_FALSE(canvas->GetStroke(0)->Down);
    EXPECT_FALSE(Send(key, EGameInputControl_Key_Mouse1_Left, false));
    // Nothing is listed: nothing is taken.
    CUIManager empty(CIndexedString("Empty", CIndexedString::NoNumber));
    key.UpdateKeyState(true);
    EXPECT_FALSE(empty.OnInputEvent(CInputEvent(&key, EGameInputControl_Key_Mouse1_Left)));
}

namespace
{
// Writes down what the UI manager tells it; it may leave the list while it is told.
class CRecordingUIListener : public CUIEventListener
{
public:
    bool OnUIMouseDown(const CUIMouseEvent& event, CUIWidget* widget) override
    {
        Heard.push_back("down " + std::string(widget ? widget->GetWidgetName().c_str() : "") + " " +
                        std::to_string(event.PointerIndex));
        if (LeaveWhenTold)
            CGameFramework::StaticGetUIManager()->UnregisterUIEventListener(*this);
        return true;
    }
    void OnUIScreenShown(CUIScreen* screen, const CString& tag) override
    {
        Heard.push_back("shown " + std::string(screen ? screen->GetWidgetName().c_str() : "") + " " + tag.c_str());
    }
    std::vector<std::string> Heard;
    bool LeaveWhenTold = false;
};
} // namespace

TEST_F(UIPointerRouting, ListenersHearOfTakenPressesAndShownScreensAndWidgetsAreFoundNewestFirst)
{
    CRecordingUIListener first, second;
    first.LeaveWhenTold = true;
    UI->RegisterUIEventListener(first);
    UI->RegisterUIEventListener(first);
    UI->RegisterUIEventListener(second);
    CUIPaintCanvas* canvas = ShowCanvasAt(0.0f, 0.0f);
    canvas->SetWidgetName(CString("canvas"));
    EXPECT_EQ(first.Heard, (std::vector<std::string>{"shown paint "}));

    CInputControl_Key key("Mouse1_Left");
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    // The first leaves as it hears; the second still hears, and nobody twice.
    EXPECT_EQ(first.Heard, (std::vector<std::string>{"shown paint ", "down canvas 0"}));
    EXPECT_EQ(second.Heard, (std::vector<std::string>{"shown paint ", "down canvas 0"}));
    Send(key, EGameInputControl_Key_Mouse1_Left, false);
    // A press no widget takes is not told.
    EXPECT_TRUE(Send(key, EGameInputControl_Key_Mouse1_Left, true));
    EXPECT_EQ(second.Heard.size(), 3u);
    Send(key, EGameInputControl_Key_Mouse1_Left, false);

    // The newest screen with the name wins; a closed one is skipped.
    auto* newer = new CUIScreen(CString("newer"));
    auto* twin = new CUIWidget(CString("canvas"));
    twin->SetWidgetName(CString("canvas"));
    newer->AddChild(twin, -1);
    CaptureStdoutOf([&] { UI->ShowScreen(*newer, CString("top"), -1, false); });
    EXPECT_EQ(second.Heard.back(), "shown newer top");
    EXPECT_EQ(UI->GetWidget(CString("canvas")), twin);
    CaptureStdoutOf([&] {
        UI->CloseScreen(*newer);
        newer->UpdateTransitionState(0.0f);
    });
    EXPECT_EQ(UI->GetWidget(CString("canvas")), canvas);
    EXPECT_EQ(UI->GetWidget(CString("nothing")), nullptr);
    UI->UnregisterUIEventListener(second);
    UI->UnregisterUIEventListener(second);
}
