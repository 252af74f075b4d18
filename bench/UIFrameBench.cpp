// One UI frame of a screen of 20 and of 200 buttons and texts: a tap routed to a button (press and release), every
// widget placed anew, then the UI manager's update (screen updates and render data, in which only positions changed).
// The time per widget at 200 should stay near that at 20. "allocs" counts the heap blocks (malloc, calloc, realloc,
// and so operator new) the thread takes in the timed, warm frames.

#include "support/TempWorkingFolder.h"

#include "framework/UI/UIButton.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIMaterial.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "framework/input/InputEvent.h"

#include "HeapBlockCounter.h"
#include "QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace
{
unsigned char Texels[16 * 16 * 4];

void RunFrames(benchmark::State& state)
{
    CTempWorkingFolder folder;
    CQuietStdout quiet;
    quiet.Silence();
    CGameFramework* game = NewTestFramework();
    CUIManager* ui = game->UIManager.Get();

    const int widgets = static_cast<int>(state.range(0));
    {
        CSmartPointer<CResourceObject_Texture> texture = new CResourceObject_Texture(CString("frame.png"));
        CImageData level(sizeof(Texels), Texels);
        texture->SetImageData(level, 16, 16, PF_RGBA8888, false);
        CSmartPointer<CUIMaterial> material = new CUIMaterial();
        material->SetTexture(texture.Get(), 0, 0);

        // Half buttons, half texts, in a grid over the design area.
        auto* screen = new CUIScreen(CString("bench"));
        screen->SetRenderResolution(C2DVector(960.0f, 640.0f));
        std::vector<CUIWidget*> placed;
        CUIButton* first = nullptr;
        for (int i = 0; i < widgets; ++i)
        {
            CUIWidget* widget = i % 2 == 0 ? static_cast<CUIWidget*>(new CUIButton(CString("button")))
                                           : new CUITextWidget(CIndexedString("text", CIndexedString::NoNumber));
            screen->AddChild(widget, -1);
            widget->SetMaterial(material.Get());
            widget->SetBounds(static_cast<float>(i % 20) * 24.0f, static_cast<float>(i / 20) * 16.0f, 20.0f, 12.0f);
            placed.push_back(widget);
            if (!first)
                first = static_cast<CUIButton*>(widget);
        }
        ui->ShowScreen(*screen, CString(), -1, false);

        // The first finger rests on the first button.
        CControlMap& controls = CGameInput::InputManager.GetControlMap();
        static_cast<CInputControl_Float*>(controls.GetControl(EGameInputControl_Cursor1_XAxis))->Value = 0.01f;
        static_cast<CInputControl_Float*>(controls.GetControl(EGameInputControl_Cursor1_YAxis))->Value = 0.01f;
        auto* finger = static_cast<CInputControl_Key*>(controls.GetControl(EGameInputControl_Key_Mouse1_Left));
        float shift = 0.0f;
        auto frame = [&] {
            if (game->Cursor)
                game->Cursor->InvalidateCursorPos();
            finger->UpdateKeyState(true);
            ui->OnInputEvent(CInputEvent(finger, EGameInputControl_Key_Mouse1_Left));
            finger->UpdateKeyState(false);
            ui->OnInputEvent(CInputEvent(finger, EGameInputControl_Key_Mouse1_Left));
            shift = shift > 0.5f ? 0.0f : shift + 0.25f;
            for (size_t i = 0; i < placed.size(); ++i)
                placed[i]->SetPosition(C2DVector(static_cast<float>(i % 20) * 24.0f + shift,
                                                 static_cast<float>(i / 20) * 16.0f));
            ui->Update(1.0f / 60.0f);
        };
        // Warm frames from here on; the first ones load what the UI draws with and report what is missing.
        for (int i = 0; i < 10; ++i)
            frame();
        quiet.Restore();
        const size_t before = HeapBlocks;
        for (auto _ : state)
            frame();
        state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
        state.counters["per_widget"] = benchmark::Counter(static_cast<double>(state.iterations()) * widgets,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        ui->CloseScreen(*screen);
        ui->Update(0.0f);
    }
    quiet.Silence();
    delete game;
}
} // namespace

static void UIFrame(benchmark::State& state)
{
    RunFrames(state);
}
BENCHMARK(UIFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
