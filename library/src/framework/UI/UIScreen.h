#pragma once
// A screen: the root of a widget tree that the UI manager shows under a tag. It places its widgets in a design
// rectangle (the target resolution) and fits that into the window area it is drawn into (the render resolution).

#include "framework/UI/UIWidget.h"
#include "framework/input/ControlMap.h"

#include <list>
#include <map>

class CUIScreen : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    // A screen takes no pointer input of its own; with a window it takes the window's size as render resolution.
    explicit CUIScreen(const CString& widgetName);
    explicit CUIScreen(const CIndexedString& widgetName) : CUIScreen(widgetName.GetString()) {}
    CUIScreen(const CUIScreen& other);
    ~CUIScreen() override;

    CUIWidget* CloneWidget() const override { return new CUIScreen(*this); }

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void OnResize() override;
    // Also rebuilds the live shortcuts from the configured ones, shown already or not.
    void Show(CSceneGraph* sceneGraph) override;
    void OnShow() override;
    void OnClose() override;

    void SetTargetResolution(const C2DVector& resolution);
    // Places every child again for the new size.
    void SetRenderResolution(const C2DVector& resolution);
    // Scale and offset follow at the next resize.
    void SetScreenSizeMode(EUISizeMode mode);

    C2DVector CalculateTargetScale() const;
    C2DVector CalculateTargetOffset() const;
    // Normalised render coordinates to UI units.
    C2DVector TransformPointToUICordinates(const C2DVector& point) const;
    // UI units to normalised render coordinates.
    C2DBox Transform2DBoundsForRendering(const C2DBox& box) const;
    C3DBox TransformBoundsForRendering(const C3DBox& box) const;

    // Null keeps the entry with no widget; lasts until the next Show.
    void SetButtonShortcut(EGameInputControl control, CUIWidget* widget);
    CUIWidget* GetButtonShortcut(EGameInputControl control) const;
    const std::map<EGameInputControl, CString>& GetConfiguredShortcuts() const { return ConfiguredShortcuts; }

    // Marks the widget and its descendants changed.
    void NotifySceneChanged(CUIWidget& widget);

    const C2DVector& GetTargetResolution() const { return TargetResolution; }
    const C2DVector& GetTargetScale() const { return TargetScale; }
    const C2DVector& GetTargetOffset() const { return TargetOffset; }
    EUISizeMode GetScreenSizeMode() const { return ScreenSizeMode; }
    const C2DVector& GetRenderPixelSize() const { return RenderPixelSize; }
    const C2DVector& GetUIUnitsPerRenderPixel() const { return UIUnitsPerRenderPixel; }
    const C2DVector& GetRenderResolution() const { return RenderResolution; }

    bool PausesGame = false;
    bool BlocksInput = false;
    // Object-template names of the screens left on the way here.
    std::list<CString> BackHistory;

private:
    std::map<EGameInputControl, CWeakPointer<CUIWidget>> LiveShortcuts;
    std::map<EGameInputControl, CString> ConfiguredShortcuts;
    C2DVector TargetResolution = C2DVector(480.0f, 320.0f);
    C2DVector TargetScale;
    C2DVector TargetOffset;
    EUISizeMode ScreenSizeMode = EUISizeMode_FitY;
    C2DVector RenderPixelSize;
    C2DVector UIUnitsPerRenderPixel;
    C2DVector RenderResolution;
    // The game's pause list takes a requester more than once; the screen holds at most one request.
    bool HoldsPause = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIScreen)
