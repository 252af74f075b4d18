#pragma once
// A game framework with its UI manager, an application whose window has a chosen viewport, and a script equipped as
// every unowned script is (so it has the UI's functions and methods), with a way to read Lua values back as text.

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/BasicScriptRegisterer.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"

#include "components/ScriptTestSupport.h"
#include "game/GameTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A window whose viewport is the given rectangle.
class CViewportWindow : public CRecordingWindow
{
public:
    CViewportWindow(CWindowLog& log, float right, float bottom) : CRecordingWindow(log)
    {
        Viewport.Right = right;
        Viewport.Bottom = bottom;
    }
    CWindowViewport GetViewport() const override { return Viewport; }
    CWindowViewport Viewport;
};

class UIScriptFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf(
            [&]
            {
                NewTestFramework();
                Application.reset(new QELApplication(CString("game.gml"), CString("test")));
            });
        UI = CGameFramework::StaticGetUIManager();
        ASSERT_NE(UI, nullptr);
        Script = OpenScript("");
        ASSERT_NE(Script, nullptr);
    }
    void TearDown() override
    {
        CScript::Destroy(Script);
        CaptureStdoutOf(
            [&]
            {
                CGameFramework::Game = nullptr;
                Application.reset();
            });
    }

    // The application's window, with a viewport from (0, 0) to (right, bottom).
    void SetWindow(float right, float bottom)
    {
        Application->Window = new CViewportWindow(WindowLog, right, bottom);
    }

    static CScript* OpenScript(const std::string& lua)
    {
        static CBasicScriptRegisterer registerer;
        CResourceObject_Script source;
        std::string text = lua + "\n";
        source.SetText(&text[0], static_cast<unsigned int>(text.size()), false);
        auto* script = new CScript();
        if (!script->Open(&registerer, nullptr, source, CString("uitest")))
        {
            CScript::Destroy(script);
            return nullptr;
        }
        return script;
    }

    // Every value of the expression, tostring'd and joined by ",".
    std::string Eval(const std::string& expression) { return ScriptWorldFixture::Eval(Script, expression); }
    // The number of values the expression gives.
    std::string Count(const std::string& call) { return Eval("select('#', " + call + ")"); }
    void Run(const std::string& text) { ASSERT_TRUE(Script->LoadString(text.c_str())) << text; }
    // Runs the text and returns what it logged.
    std::string RunLogged(const std::string& text)
    {
        return CaptureStdoutOf([&] { Run(text); });
    }

    // Shows the screen of the template text under the tag; the screen, or null.
    CUIScreen* ShowScreen(const std::string& path, const std::string& xml, const std::string& tag)
    {
        Folder.WriteFile(path, xml);
        CUIScreen* screen = nullptr;
        CaptureStdoutOf(
            [&]
            {
                const CSmartPointer<CResourceObject_ObjectTemplate> found =
                    dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
                        CFile(CString(path.c_str())), Class_CResourceObject_ObjectTemplate, false));
                screen = CUIManager::NewScreenFromTemplate(found.Get(), Class_CUIScreen);
                if (screen)
                {
                    UI->ShowScreen(*screen, CString(tag.c_str()), -1, false);
                    UI->Update(0.0f);
                }
            });
        return screen;
    }

    // Lets every transition finish and the manager retire what closed.
    void Settle()
    {
        CaptureStdoutOf(
            [&]
            {
                for (int i = 0; i < 5; ++i)
                    UI->Update(1.0f);
            });
    }

    CTempWorkingFolder Folder;
    std::unique_ptr<QELApplication> Application;
    CWindowLog WindowLog;
    CUIManager* UI = nullptr;
    CScript* Script = nullptr;
};
