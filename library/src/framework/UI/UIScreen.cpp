/*
 * Fits a fixed design rectangle into the window and keeps the factors that convert between the
 * two. A new render size goes through OnResize, which derives the scale, the offset and the units
 * per pixel and then marks the whole tree changed; the point and box transforms read those stored
 * values, so they are current only after that step. Showing turns the configured control and name
 * pairs into live widget references and may ask the game for a pause, which closing or destruction
 * gives back.
 */
#include "framework/UI/UIScreen.h"

#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/Platform_Blackberry/PlatformAnalytics.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControlBase.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIScreen, &Class_CUIWidget, return new CUIScreen(CString("scene"));)

CUIScreen::CUIScreen(const CString& widgetName) : CUIWidget(widgetName)
{
    // The screen is its own scene, so it stands at the root when its children look for theirs.
    SetScene(this);
    ReceivesInput = false;
    const QELApplication* application = QELApplication::GlobalApplication;
    if (CClientWindow* window = application ? application->Window.Get() : nullptr)
    {
        const CWindowViewport rect = window->GetViewport();
        const C2DVector size(rect.Right - rect.Left, rect.Bottom - rect.Top);
        SetRenderResolution(size);
        C2DBox bounds;
        bounds += C2DVector();
        bounds += size;
        InternalSetBounds(bounds);
    }
    else
        // Without a render size the design rectangle maps onto the whole target as it is.
        OnResize();
}

// LiveShortcuts and HoldsPause are left out on purpose of the list: the copy starts with no live
// shortcuts and no pause request, so it never releases a pause that the other screen asked for.
CUIScreen::CUIScreen(const CUIScreen& other)
    : CUIWidget(other), PausesGame(other.PausesGame), BlocksInput(other.BlocksInput), BackHistory(other.BackHistory),
      ConfiguredShortcuts(other.ConfiguredShortcuts), TargetResolution(other.TargetResolution),
      TargetScale(other.TargetScale), TargetOffset(other.TargetOffset), ScreenSizeMode(other.ScreenSizeMode),
      RenderPixelSize(other.RenderPixelSize), UIUnitsPerRenderPixel(other.UIUnitsPerRenderPixel),
      RenderResolution(other.RenderResolution)
{
    SetScene(this);
}

CUIScreen::~CUIScreen()
{
    // A screen destroyed while shown gives its pause request back.
    if (HoldsPause && CGameFramework::Game)
        CGameFramework::Game->ReleasePause(this);
}

// [SECTION] Scaling

C2DVector CUIScreen::CalculateTargetScale() const
{
    // Without a render size (no window) the target is used as it is.
    if (RenderResolution.X == 0.0f || RenderResolution.Y == 0.0f || TargetResolution.Y == 0.0f)
        return C2DVector(1.0f, 1.0f);
    const float targetAspect = TargetResolution.X / TargetResolution.Y;
    const float renderAspect = RenderResolution.X / RenderResolution.Y;
    // kx is the render width over the width the design takes when its height fills the target, and
    // ky the same for height. For 480 x 320 in 960 x 480, kx = 960 / (1.5 * 480) = 1.333 and ky =
    // 480 / (2 * 320) = 0.75.
    const float kx = RenderResolution.X / ((RenderResolution.Y / TargetResolution.Y) * TargetResolution.X);
    const float ky = RenderResolution.Y / ((RenderResolution.X / TargetResolution.X) * TargetResolution.Y);
    switch (ScreenSizeMode)
    {
    // FitX picks the factor that is at most 1, so the design covers the target and may overrun it
    // on one axis: the example gives (1, 0.75).
    case EUISizeMode_FitX:
        return targetAspect > renderAspect ? C2DVector(kx, 1.0f) : C2DVector(1.0f, ky);
    // FitY picks the factor that is at least 1, so the whole design stays visible with margins on
    // one axis: the example gives (1.333, 1).
    case EUISizeMode_FitY:
        return targetAspect > renderAspect ? C2DVector(1.0f, ky) : C2DVector(kx, 1.0f);
    default:
        return C2DVector(1.0f, 1.0f);
    }
}

C2DVector CUIScreen::CalculateTargetOffset() const
{
    const C2DVector scale = CalculateTargetScale();
    // The design spans 1/k of the target, so half of the remainder centres it. With k = 1.333 that
    // is 0.333 * 0.375 = 0.125, a margin of 120 pixels on each side of a 960 pixel width; with k
    // below 1 the offset is negative.
    auto offset = [](float k) { return (k - 1.0f) * (0.5f / k); };
    return C2DVector(offset(scale.X), offset(scale.Y));
}

C2DVector CUIScreen::TransformPointToUICordinates(const C2DVector& point) const
{
    // Exact inverse of the box mapping below: subtract the offset first, then scale. In the 960 x
    // 480 example, x = 0.5 becomes (0.5 - 0.125) * 1.333 * 480 = 240, the middle of the design.
    return C2DVector((point.X - TargetOffset.X) * TargetScale.X * TargetResolution.X,
                     (point.Y - TargetOffset.Y) * TargetScale.Y * TargetResolution.Y);
}

C2DBox CUIScreen::Transform2DBoundsForRendering(const C2DBox& box) const
{
    auto map = [&](const C2DVector& p) {
        return C2DVector(p.X / TargetResolution.X / TargetScale.X + TargetOffset.X,
                         p.Y / TargetResolution.Y / TargetScale.Y + TargetOffset.Y);
    };
    C2DBox result;
    result += map(box.Min);
    result += map(box.Max);
    return result;
}

C3DBox CUIScreen::TransformBoundsForRendering(const C3DBox& box) const
{
    // Only X and Y are normalised; Z passes through unchanged, so depth order survives the
    // mapping.
    auto map = [&](const C3DVector& p) {
        return C3DVector(p.X / TargetResolution.X / TargetScale.X + TargetOffset.X,
                         p.Y / TargetResolution.Y / TargetScale.Y + TargetOffset.Y, p.Z);
    };
    C3DBox result(map(box.Min));
    result += map(box.Max);
    return result;
}

void CUIScreen::OnResize()
{
    TargetScale = CalculateTargetScale();
    TargetOffset = CalculateTargetOffset();
    const bool hasRenderSize = RenderResolution.X != 0.0f && RenderResolution.Y != 0.0f;
    RenderPixelSize = hasRenderSize ? C2DVector(1.0f / RenderResolution.X, 1.0f / RenderResolution.Y) : C2DVector();
    // Needs the new TargetScale and RenderPixelSize, so it must follow both. The example gives 480
    // * 1.333 / 960 = 0.667 units per pixel across and 320 / 480 = 0.667 down.
    UIUnitsPerRenderPixel = C2DVector(RenderPixelSize.X * TargetResolution.X * TargetScale.X,
                                      RenderPixelSize.Y * TargetResolution.Y * TargetScale.Y);
    NotifySceneChanged(*this);
}

void CUIScreen::SetTargetResolution(const C2DVector& resolution)
{
    TargetResolution = resolution;
    SetExtent(resolution);
}

void CUIScreen::SetRenderResolution(const C2DVector& resolution)
{
    RenderResolution = resolution;
    OnResize();
    // By index, re-reading the count: the UI manager sets the size at every show, which takes no block.
    for (unsigned int i = 0; i < GetNumChildren(); ++i)
        if (CUIWidget* child = GetChild(i))
            child->SetScene(this);
}

void CUIScreen::SetScreenSizeMode(EUISizeMode mode)
{
    ScreenSizeMode = mode;
    NotifySceneChanged(*this);
}

void CUIScreen::NotifySceneChanged(CUIWidget& widget)
{
    // Parents are marked before their children, and empty child slots are skipped.
    widget.SceneChanged();
    for (unsigned int i = 0; i < widget.GetNumChildren(); ++i)
        if (CUIWidget* child = widget.GetChild(i))
            NotifySceneChanged(*child);
}

// [SECTION] Showing and shortcuts

void CUIScreen::Show(CSceneGraph* sceneGraph)
{
    CUIWidget::Show(sceneGraph);
    // Clearing first drops entries made by SetButtonShortcut; a configured name that matches no
    // widget gets no entry at all.
    LiveShortcuts.clear();
    for (const auto& configured : ConfiguredShortcuts)
        if (CUIWidget* widget = GetChildByName(configured.second, true, true))
            LiveShortcuts[configured.first] = widget;
}

void CUIScreen::OnShow()
{
    // HoldsPause keeps a repeated OnShow from adding a second request, which a single release
    // would not balance.
    if (PausesGame && !HoldsPause && CGameFramework::Game)
    {
        CGameFramework::Game->RequestPause(this);
        HoldsPause = true;
    }
    if (DoAnalytics)
        CPlatformAnalytics::TrackPageView(GetWidgetName());
    NotifySceneChanged(*this);
}

void CUIScreen::OnClose()
{
    if (PausesGame && HoldsPause && CGameFramework::Game)
    {
        // Clearing the flag with the release stops the destructor from releasing again.
        CGameFramework::Game->ReleasePause(this);
        HoldsPause = false;
    }
}

void CUIScreen::SetButtonShortcut(EGameInputControl control, CUIWidget* widget)
{
    LiveShortcuts[control] = widget;
}

CUIWidget* CUIScreen::GetButtonShortcut(EGameInputControl control) const
{
    auto found = LiveShortcuts.find(control);
    return found != LiveShortcuts.end() ? found->second.Get() : nullptr;
}

// [SECTION] XML

void CUIScreen::ReadFromXML(const CXmlElement& element)
{
    PausesGame = element.getBoolAttribute("PausesGame", PausesGame);
    TargetResolution.X = element.getFloatAttribute("target_res_x", TargetResolution.X);
    TargetResolution.Y = element.getFloatAttribute("target_res_y", TargetResolution.Y);
    const CString& sizeMode = element.getStringAttribute("SizeMode", CString::EmptyString);
    if (!sizeMode.empty())
        ScreenSizeMode = CEnumClass_EUISizeMode::GetEnumFromString(sizeMode);
    // Each attribute falls back to the current value, so an absent one changes nothing. The extent
    // is set after the base has read its own attributes, so the target resolution has the last
    // word.
    CUIWidget::ReadFromXML(element);
    BlocksInput = element.getBoolAttribute("blocks_input", BlocksInput);
    CUIWidget::SetExtent(TargetResolution);

    const CControlMap& controls = CGameInput::InputManager.GetControlMap();
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("ButtonShortcut"))
            continue;
        const CString& control = child->getStringAttribute("control", CString::EmptyString);
        const CString& widget = child->getStringAttribute("widget", CString::EmptyString);
        if (control.empty() || widget.empty())
            continue;
        // Control names compare exactly: a name in another letter case names no control.
        const int index = controls.GetControlIndex(control);
        if (index < 0)
            continue;
        // Entries are added to those already configured, and the last child for a control wins.
        ConfiguredShortcuts[static_cast<EGameInputControl>(index)] = widget;
    }
}

void CUIScreen::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    element.setAttribute("PausesGame", PausesGame);
    element.setAttribute("SizeMode", CEnumClass_EUISizeMode::GetString(ScreenSizeMode));
    element.setAttribute("target_res_x", TargetResolution.X);
    element.setAttribute("target_res_y", TargetResolution.Y);
    element.setAttribute("blocks_input", BlocksInput);
    const CControlMap& controls = CGameInput::InputManager.GetControlMap();
    for (const auto& configured : ConfiguredShortcuts)
    {
        const CInputControlBase* control = controls.GetControl(configured.first);
        if (!control)
            continue;
        auto* shortcut = new CXmlElement(CString("ButtonShortcut"));
        shortcut->setAttribute("control", control->GetName());
        shortcut->setAttribute("widget", configured.second);
        element.addChildElement(shortcut);
    }
}
