// Pointer presses and releases reach the widgets under them through the UI manager, as mouse events carrying the
// pointer index; taken events are consumed.

#include "framework/UI/UIManager.h"
#include "framework/UI/UIPaintCanvas.h"
#include "framework/UI/UIScreen.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "framework/input/InputEvent.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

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
