#pragma once
// What the widget-component tests share: a framework in a temporary folder, widgets read from XML (components made
// by class name, attached, then read), pointer events, and the log that Lua's print writes to.

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidget.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <string>

inline CUIMouseEvent PointerAt(float x, float y, int pointer = 0)
{
    return CUIMouseEvent(C2DVector(x, y), C2DVector(x / 480.0f, y / 320.0f),
                         CInputEvent(nullptr, EGameInputControl_Key_Mouse1_Left), pointer);
}

// Reads the XML into the widget; returns what was logged meanwhile.
inline std::string ReadWidget(CUIWidget& widget, const std::string& xml)
{
    std::unique_ptr<CXmlElement> element = ParseXml(xml);
    EXPECT_NE(element, nullptr) << xml;
    if (!element)
        return std::string();
    return CaptureStdoutOf([&] { widget.ReadFromXML(*element); });
}

// The widget's first component of exactly that class.
template <class T>
T* ComponentOf(const CUIWidget& widget, const CClass& record)
{
    return static_cast<T*>(widget.GetComponent(record));
}

class WidgetComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([] { NewTestFramework(); });
        UI = CGameFramework::StaticGetUIManager();
    }
    void TearDown() override
    {
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }

    // A screen listed by the UI manager under the tag, holding the widget.
    CUIScreen* ShowOnScreen(CUIWidget* widget, const char* tag = "test")
    {
        auto* screen = new CUIScreen(CString("screen"));
        if (widget)
            screen->AddChild(widget, -1);
        CaptureStdoutOf([&] { UI->ShowScreen(*screen, CString(tag), -1, false); });
        return screen;
    }

    CTempWorkingFolder Folder;
    CUIManager* UI = nullptr;
};
