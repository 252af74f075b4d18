/*
 * Turns a string into textured quads, one per visible character. Macros in the text are expanded,
 * the result passes through the processor chain, and the layout breaks it into lines for the
 * widget's width; BuildRenderData then walks those lines and emits glyphs and shadows. SetText, a
 * font change and the removal of a processor run this path at once, while Update repeats the
 * expansion for live text and lays out again only if the outcome differs. Layout and drawing both
 * take their bitmap font from GetRenderFont, which needs a screen.
 */
#include "framework/UI/UITextWidget.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextProcessor.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/PropertyUtil.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(
    CUITextWidget, &Class_CUIWidget,
    return new CUITextWidget(CIndexedString(CString("text"), CIndexedString::NoNumber));)

// [SECTION] EUITextAlignMode

namespace
{
const CString AlignModeNames[] = {"left", "right", "centered", "top", "bottom"};
} // namespace

IMPLEMENT_UI_ENUM_CLASS(EUITextAlignMode, AlignModeNames)

// [SECTION] CUITextWidget

namespace
{
const char* const TextShader = "resources/Shaders/grayscaletext.shd";

// Spacing of every character the fonts were asked about, by byte value: one table for the program, filled by each
// draw with the characters it shows (main thread only).
GlyphABC GlyphMetrics[CUITextWidget::NumGlyphMetrics];

// A blended copy of the scene graph's default material with the text shader; null without a default material.
CResourceObject_Material* MakeTextMaterial(ESamplerStateFilter mipFilter)
{
    // The copy leaves the shared default material untouched by the settings below.
    const CResourceObject_Material* defaults = CSceneGraph::GetDefaultMaterial();
    if (!defaults)
        return nullptr;
    auto* material = new CResourceObject_Material(*defaults);
    material->SetBlendedShader(TextShader);
    material->SetAlphaBlendSrcFactor(RSBLEND_SrcAlpha, 0);
    material->SetAlphaBlendDestFactor(RSBLEND_OneMinusSrcAlpha, 0);
    material->EnableDepthWrite(false, 0);
    // Drawn over whatever the UI's depth holds, as every widget material is.
    material->SetDepthTestFunction(RSZTEST_Always, 0);
    material->SetFilterMode(FILTER_Linear, mipFilter, FILTER_Linear, 0, 0);
    return material;
}

// A pixel size as a whole number, kept within what a bitmap font can sensibly be asked for.
unsigned int WholePixels(float pixels)
{
    // Written as a negated comparison so that NaN also gives 0. Together with the upper cap this
    // keeps the cast in range; fractions are cut off, so 12.9 becomes 12.
    if (!(pixels > 0.0f))
        return 0;
    return pixels < 65535.0f ? static_cast<unsigned int>(pixels) : 65535u;
}
} // namespace

// The text is only stored here. Expansion and layout happen later, when the lines are rebuilt or
// Update finds a difference.
CUITextWidget::CUITextWidget(const CIndexedString& name, const CString& text) : CUIWidget(name), Text(text)
{
    ReceivesInput = false;
    SetMaterial(MakeTextMaterial(FILTER_Disabled));
}

// The laid-out lines and the render font are taken over, so the copy starts with the same look.
// The page materials are not: GetRenderMaterial makes new ones as the copy draws.
CUITextWidget::CUITextWidget(const CUITextWidget& other)
    : CUIWidget(other), HorizontalAlignment(other.HorizontalAlignment), VerticalAlignment(other.VerticalAlignment),
      DropShadow(other.DropShadow), AutoUpdate(other.AutoUpdate), FontStyle(other.FontStyle), Text(other.Text),
      ShownText(other.ShownText), RenderFont(other.RenderFont), Font(other.Font), FontSize(other.FontSize),
      FontUnits(other.FontUnits), Layout(other.Layout), HasMacros(other.HasMacros)
{
    // Processors keep per-widget state (a blink, a mask): the copy gets its own, made from their written form. Those
    // that are not saved belong to whoever added them to the original.
    for (const CSmartPointer<CUITextProcessor>& processor : other.Processors)
    {
        if (!processor || processor->NotSaved)
            continue;
        CXmlElement written(CString("processor"));
        processor->WriteToXML(written, true);
        // Created by class name, so the copy has the processor's actual class rather than the
        // base. A class that cannot be created gives null, which the cast passes on and the delete
        // ignores.
        CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(processor->GetClass().GetName());
        if (auto* copy = dynamic_cast<CUITextProcessor*>(made))
        {
            copy->ReadFromXML(written);
            AddTextProcessor(copy);
        }
        else
            delete made;
    }
}

CUITextWidget::~CUITextWidget() = default;

// [SECTION] Text

void CUITextWidget::SetText(const CString& text)
{
    Text = text;
    // An '@' is taken as the sign of a macro. Text without one, and without processors, is not
    // expanded again by Update.
    HasMacros = std::find(text.c_str(), text.c_str() + text.length(), '@') != text.c_str() + text.length();
    RebuildLines();
}

CString CUITextWidget::PreprocessText() const
{
    CString shown;
    PreprocessText(shown);
    return shown;
}

void CUITextWidget::PreprocessText(CString& shown) const
{
    // Macros go first, so processors work on the expanded text: a password mask covers what a
    // macro produced, not the macro's name. Each processor gets the result of the one before it,
    // and Text itself stays as it was set.
    CPropertyUtil::ProcessMacros(Text, shown);
    for (const CSmartPointer<CUITextProcessor>& processor : Processors)
        if (processor)
            shown = processor->ProcessText(shown);
}

void CUITextWidget::RebuildLines()
{
    // Expanded into the widget's own room: a screen shown again lays its texts out again, and takes no block for it.
    PreprocessText(Preprocessed);
    // Laid out even if the text came out the same, because a caller such as SetFont changes the
    // font and not the text.
    SetShownTextAndLayOut(Preprocessed);
}

void CUITextWidget::SetShownTextAndLayOut(const CString& shown)
{
    // Read before the text is replaced. Going from empty to empty needs no work, but going from
    // some text to none must still pass through the layout to drop the old lines.
    const bool wasEmpty = ShownText.empty();
    ShownText = shown;
    const CGraphicsObject_PrimitiveListBase* list = GetPrimitiveList();
    // A widget that is not shown keeps its old lines: showing it lays them out.
    if (!list || !list->GetSceneGraph() || (ShownText.empty() && wasEmpty))
        return;
    CResourceObject_Font* font = GetRenderFont();
    CUIScreen* screen = GetScreen();
    const float width = GetExtent().X;
    Layout.DoLayout(ShownText, width, font, screen);
    // Without a font, a screen or a positive width there is nothing to draw, so no redraw is asked
    // for.
    if (font && screen && width > 0.0f)
        RenderDirty = true;
}

void CUITextWidget::Update(float dt)
{
    // A component's update may free the widget.
    CWeakPointer<CUIWidget> self(MayBeFreedByUpdate() ? this : nullptr);
    // A weak pointer that was never set and one whose widget is gone both read as false; this flag
    // tells them apart after the base update.
    const bool watched = self;
    CUIWidget::Update(dt);
    if (watched && !self)
        return;
    // By index, re-reading the length, each held while it runs: a processor may change the chain.
    for (size_t i = 0; i < Processors.size(); ++i)
    {
        const CSmartPointer<CUITextProcessor> processor = Processors[i];
        if (processor)
            processor->Update(dt);
    }
    // A non-empty chain is run every frame because a processor's output may change with time, as
    // the blinking cursor's does.
    if ((AutoUpdate && HasMacros) || !Processors.empty())
    {
        // Into the widget's own room: texts with macros are expanded every frame.
        PreprocessText(Preprocessed);
        // Layout is the costly part, so it waits for a real change. A cursor that flips every 0.3
        // s causes one layout per flip, about every 18th frame at 60 frames per second, not one
        // per frame.
        if (Preprocessed != ShownText)
            SetShownTextAndLayOut(Preprocessed);
    }
}

// [SECTION] Processors

void CUITextWidget::AddTextProcessor(CUITextProcessor* processor)
{
    // The new processor goes to the end of the chain and takes effect at the next Update, as
    // nothing is rebuilt here. Adding the same one twice makes it run twice.
    if (processor)
        Processors.emplace_back(processor);
}

void CUITextWidget::RemoveTextProcessor(CUITextProcessor* processor)
{
    // Finds the first entry, so a processor that was added twice stays in once.
    const auto found = std::find(Processors.begin(), Processors.end(), processor);
    if (!processor || found == Processors.end())
        return;
    // Held until the list is consistent again: the last share may go with the entry.
    const CSmartPointer<CUITextProcessor> held = *found;
    Processors.erase(found);
    // Needed at once: if the chain is now empty and the text has no live macros, Update no longer
    // looks at the text, and the removed processor's output would stay on screen.
    RebuildLines();
}

CUITextProcessor* CUITextWidget::GetTextProcessor(unsigned int index) const
{
    return index < Processors.size() ? Processors[index].Get() : nullptr;
}

// [SECTION] Fonts

void CUITextWidget::SetFont(CResourceObject_ScalableFont* font, unsigned int size, EUIUnits units)
{
    // For the same font object a new size or unit counts as a change; a different font counts
    // whatever its size.
    bool changed = false;
    if (font != Font.Get())
    {
        Font = font;
        changed = true;
    }
    else
        changed = size != FontSize || units != FontUnits;
    FontSize = size;
    FontUnits = units;
    // A null font stands for the UI manager's default, which GetRenderFont looks up when it is
    // next called; no layout is started for it here.
    if (font && changed)
        RebuildLines();
}

void CUITextWidget::SetFontStyle(const CString& style)
{
    // Kept even if the manager does not know the style, so WriteFontElement still writes the name
    // back.
    FontStyle = style;
    const CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (const CFontStyleInfo* found = ui ? ui->GetFontStyle(style) : nullptr)
    {
        // The style's font may be the one already set: the shadow must be in place before a relayout draws.
        DropShadow = found->DropShadow;
        SetFont(found->Font.Get(), found->Size > 0 ? static_cast<unsigned int>(found->Size) : 0u,
                static_cast<EUIUnits>(found->Units));
    }
}

CResourceObject_Font* CUITextWidget::GetRenderFont()
{
    // The screen supplies the scale between UI units and pixels, so a widget outside a screen has
    // no render font.
    const CUIScreen* screen = GetScreen();
    if (!screen)
        return nullptr;
    CResourceObject_ScalableFont* font = Font.Get();
    unsigned int size = FontSize;
    if (!font)
    {
        // The UI manager's default font at its default size; without one the render font stays.
        const CUIManager* ui = CGameFramework::StaticGetUIManager();
        font = ui ? ui->GetDefaultFont() : nullptr;
        if (!font)
            return RenderFont.Get();
        // Only the font and the size come from the manager; the unit is still this widget's own.
        size = ui->GetDefaultFontSize() > 0 ? static_cast<unsigned int>(ui->GetDefaultFontSize()) : 0u;
    }
    float pixels = static_cast<float>(size);
    if (FontUnits == EUIUnits_px)
    {
        // A size in UI units becomes render pixels; a screen without a render size has none to give.
        const float unitsPerPixel = screen->GetUIUnitsPerRenderPixel().X;
        if (!(unitsPerPixel > 0.0f))
            return RenderFont.Get();
        // At 2 units per pixel a size of 15 gives 7.5 pixels, which WholePixels cuts to 7; at 0.5
        // units per pixel a size of 12 gives 24. In other units the size is used as pixels
        // directly.
        pixels /= unitsPerPixel;
    }
    // Remembered, so the early returns above can still hand out the last font when no new one can
    // be worked out.
    RenderFont = font->GetBitmapFont(WholePixels(pixels));
    return RenderFont.Get();
}

// [SECTION] Drawing

CUITextWidget::CRenderMaterial& CUITextWidget::GetRenderMaterial(CResourceObject_Texture* page)
{
    // Each font page has its own pair of materials, made when a glyph from that page is first
    // drawn and reused by later draws.
    const auto found = RenderMaterials.find(page);
    if (found != RenderMaterials.end())
        return found->second;
    // The entry stays even if no material could be made. Its pointers are then null, and the
    // drawing code tests them before adding a quad.
    CRenderMaterial& made = RenderMaterials[page];
    made.Glyph = MakeTextMaterial(FILTER_Linear);
    if (made.Glyph)
    {
        made.Glyph->SetTexture(page, 0, 0);
        made.Shadow = new CResourceObject_Material(*made.Glyph);
        // With reverse subtraction the result is the destination minus the source times its alpha,
        // so a white source darkens: at alpha 0.5 a background of 0.8 becomes 0.3.
        made.Shadow->SetAlphaBlendDestFactor(RSBLEND_One, 0);
        made.Shadow->SetAlphaBlendSrcFactor(RSBLEND_SrcAlpha, 0);
        made.Shadow->SetAlphaBlendOp(RSBLENDOP_ReverseSubtract, 0);
        made.Shadow->SetTexture(page, 0, 0);
    }
    return made;
}

void CUITextWidget::BuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& settings,
                                    const CWidgetRenderSettings&)
{
    SCOPE_TIMER(L"CUITextWidget::BuildRenderData");
    if (ShownText.empty())
    {
        // Otherwise the quads of the previous text would remain in the list.
        list.ClearAllBuffers();
        return;
    }
    const CResourceObject_Font* font = GetRenderFont();
    const CUIScreen* screen = GetScreen();
    if (!font || !screen)
        return;

    const C3DBox placed = screen->TransformBoundsForRendering(settings.Box);
    const float w = placed.Max.X - placed.Min.X;
    const float h = placed.Max.Y - placed.Min.Y;
    // The size of one render pixel in the coordinates of the placed box. Font metrics and line
    // widths are in pixels and are multiplied by these.
    const float px = screen->GetRenderPixelSize().X;
    const float py = screen->GetRenderPixelSize().Y;
    C2DIntVector extent;
    // Called to fill GlyphMetrics for the characters about to be drawn; the extent is not used
    // further. It has to run before the loop and on each draw, since the table is shared and
    // another widget may have filled it from a different font.
    font->GetTextExtent(ShownText, extent, GlyphMetrics);

    const float fontSize = font->GetFontSize();
    const float maxHeight = font->GetMaxHeight();
    // Two pixels of space are added between lines. With a maximum height of 20 and a font size of
    // 16, lines are 22 pixels apart and y0 starts at 4, which puts the first baseline at 20 and
    // the second at 42.
    const float lineHeight = (maxHeight + 2.0f) * py;
    const std::vector<CString>& lines = Layout.GetLines();
    const std::vector<float>& widths = Layout.GetLineWidths();
    const std::vector<CTextLayout::CFormatCode>& codes = Layout.GetFormatCodes();
    const float total = static_cast<float>(lines.size()) * lineHeight;
    float y0 = (maxHeight - fontSize) * py;
    // The block of lines is moved as a whole. In a box 100 pixels high, two lines of 22 pixels
    // shift y0 by 50 - 22 = 28 when centred and by 56 at the bottom. Other alignments stay at the
    // top.
    if (VerticalAlignment == EUITextAlignMode_Centered)
        y0 += 0.5f * h - 0.5f * total;
    else if (VerticalAlignment == EUITextAlignMode_Bottom)
        y0 += h - total;

    // A bitmap font is drawn at its own size: its texels fall on whole pixels when each glyph's left edge and each
    // line's baseline do. Measured from the window's origin, which the list's position (the placed box) is relative
    // to. The render resolution counts a viewport's inclusive corners (right - left), so the screen spans one pixel
    // more than it says.
    const C2DVector& resolution = screen->GetRenderResolution();
    const C2DVector pixels(resolution.X > 0.0f ? resolution.X + 1.0f : 0.0f,
                           resolution.Y > 0.0f ? resolution.Y + 1.0f : 0.0f);
    // Rounds the position on the screen, not the one inside the box, then makes it relative again.
    // With 100 pixels, an origin of 0.1 and a value of 0.0234, the sum falls on pixel 12.34, is
    // rounded to 12, and 0.02 comes back. A count of 0 leaves the value alone.
    const auto snap = [](float value, float origin, float count) {
        return count > 0.0f ? std::round((origin + value) * count) / count - origin : value;
    };
    const auto snapX = [&](float x) { return snap(x, placed.Min.X, pixels.X); };
    const auto snapY = [&](float y) { return snap(y, placed.Min.Y, pixels.Y); };

    // Colour and code index live outside the line loop, so a colour opened on one line carries on
    // over the following ones until it is ended or replaced.
    CColor colour = settings.Color;
    size_t nextCode = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const CString& line = lines[i];
        const float lineWidth = i < widths.size() ? widths[i] * px : 0.0f;
        // Snapped once per line, so the glyphs of a line share the same baseline.
        const float baseline = snapY(y0 + static_cast<float>(i) * lineHeight + fontSize * py);
        float pen = 0.0f;
        if (HorizontalAlignment == EUITextAlignMode_Right)
            pen = w - lineWidth;
        else if (HorizontalAlignment == EUITextAlignMode_Centered)
            pen = (w - lineWidth) * 0.5f;

        const char* chars = line.c_str();
        const unsigned int length = line.length();
        for (unsigned int j = 0; j < length; ++j)
        {
            const char c = chars[j];
            if (c == '[')
            {
                // A tag is what the layout read as one: closed within its word. It is not drawn and takes the next
                // code; an unclosed bracket hides the rest of its word and takes none, as the layout counted it.
                unsigned int close = j + 1;
                while (close < length && chars[close] != ']' && chars[close] != ' ')
                    ++close;
                if (close < length && chars[close] == ']')
                {
                    // With no code left the tag is still hidden, but the colour stays as it is.
                    if (nextCode < codes.size())
                    {
                        const CTextLayout::CFormatCode& code = codes[nextCode++];
                        if (code.Code == 'c')
                            colour = code.Color;
                        else if (code.Code == 'e')
                            colour = settings.Color;
                    }
                    j = close;
                }
                else
                    j = close - 1;
                // The loop's increment then moves on to the character after a closing bracket, or
                // to the space that ended an unclosed one: "[c]x" goes on at "x", "[ab cd" at the
                // space before "cd".
                continue;
            }
            // Through unsigned char, because a plain char may be negative from 128 up and would
            // index before the table.
            const unsigned char byte = static_cast<unsigned char>(c);
            const GlyphABC& metrics = GlyphMetrics[byte];
            C2DVector topLeft, topRight, bottomLeft, bottomRight;
            CResourceObject_Texture* page = nullptr;
            font->GetTextureCoordinates(static_cast<wchar_t>(byte), topLeft, topRight, bottomLeft, bottomRight, &page);
            // A character without a page draws nothing, but the pen still advances below.
            if (page)
            {
                CRenderMaterial& materials = GetRenderMaterial(page);
                // The first character of a line ignores its left bearing, so the line starts right
                // at the aligned edge. The right side is measured from the snapped left one, which
                // keeps the glyph's width in whole pixels when its box is.
                const float left = snapX(pen + (j == 0 ? 0.0f : metrics.LeftBearing * px));
                const float right = left + metrics.BoxWidth * px;
                // The quad stands on the baseline and reaches up by the glyph's top offset, as y
                // grows downwards.
                const float top = baseline - metrics.TopOffset * py;
                const float bottom = baseline;
                if (materials.Glyph)
                    list.AddQuadPrimitive(CQuadPrimitive(C3DVector(left, top, 0.0f), C3DVector(left, bottom, 0.0f),
                                                         C3DVector(right, bottom, 0.0f), C3DVector(right, top, 0.0f),
                                                         colour, colour, colour, colour, topLeft, bottomLeft,
                                                         bottomRight, topRight),
                                          *materials.Glyph);
                if (DropShadow && materials.Shadow)
                {
                    const float dx = 2.0f * px, dy = 2.0f * py, z = 0.0001f;
                    // White because the shadow material subtracts: the brighter the source, the
                    // darker the shadow. The alpha is that of the text, so fading text fades its
                    // shadow too.
                    const CColor shade(1.0f, 1.0f, 1.0f, colour.a);
                    list.AddQuadPrimitive(CQuadPrimitive(C3DVector(left + dx, top + dy, z),
                                                         C3DVector(left + dx, bottom + dy, z),
                                                         C3DVector(right + dx, bottom + dy, z),
                                                         C3DVector(right + dx, top + dy, z), shade, shade, shade,
                                                         shade, topLeft, bottomLeft, bottomRight, topRight),
                                          *materials.Shadow);
                }
            }
            // The pen keeps its unrounded position; only the drawn edge is snapped, so rounding
            // errors do not add up along the line.
            pen += metrics.Advance * px;
        }
    }
}

// [SECTION] XML

void CUITextWidget::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    // Children are handled in document order: a later Text or Font element replaces what an
    // earlier one set, while processors add up in the order they will run.
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Text"))
            SetText(ReadTextElement(*child, EUITextAlignMode_Left, EUITextAlignMode_Top));
        else if (child->hasTagName("Font"))
            ReadFontElement(*child, FontSize, FontUnits, DropShadow);
        else if (child->hasTagName("processor"))
        {
            const CString& className = child->getStringAttribute("class", CString::EmptyString);
            CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(className);
            // The class is named by the XML and may be of another kind, so it is checked before
            // the static cast. An object that is not a text processor is deleted.
            if (made && made->GetClass().IsA(Class_CUITextProcessor))
            {
                auto* processor = static_cast<CUITextProcessor*>(made);
                processor->ReadFromXML(*child);
                AddTextProcessor(processor);
            }
            else
                delete made;
        }
    }
}

void CUITextWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    // The text as it was set, with macros unexpanded and no processor applied, so reading it back
    // restores the live text.
    WriteTextElement(element, Text);
    WriteFontElement(element);

    for (const CSmartPointer<CUITextProcessor>& processor : Processors)
        if (processor && !processor->NotSaved)
            element.addChildElement(processor->CreateObjectXMLElement(CString("processor"), full));
}

void CUITextWidget::ReadFontElement(const CXmlElement& element, unsigned int defaultSize, EUIUnits defaultUnits,
                                    bool defaultDropShadow)
{
    const CString& style = element.getStringAttribute("style", CString::EmptyString);
    if (!style.empty())
    {
        // A style decides font, size, units and shadow together; the other attributes of the
        // element are not looked at.
        SetFontStyle(style);
        return;
    }
    const CString& path = element.getStringAttribute("resource", CString::EmptyString);
    CResourceObject_ScalableFont* font = nullptr;
    // A missing path or a resource of another type leaves the font null, which means the default
    // font.
    if (!path.empty())
        font = dynamic_cast<CResourceObject_ScalableFont*>(
            CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ScalableFont, false));
    int size = element.getIntAttribute("size", static_cast<int>(defaultSize));
    // Caught before the cast to unsigned, which would turn -1 into a huge size.
    if (size < 0)
    {
        CLogOutput::OutputString(CString("WARNING: CUITextWidget '") + GetWidgetName() + CString("': font size ") +
                                 CString(size) + CString(" read as 0\n"));
        size = 0;
    }
    const EUIUnits units = CEnumClass_EUIUnits::GetEnumFromString(
        element.getStringAttribute("units", CEnumClass_EUIUnits::GetString(defaultUnits)));
    // Set before SetFont, which may lay the text out again and ask for a redraw.
    DropShadow = element.getBoolAttribute("drop_shadow", defaultDropShadow);
    SetFont(font, static_cast<unsigned int>(size), units);
}

CString CUITextWidget::ReadTextElement(const CXmlElement& element, EUITextAlignMode defaultAlign,
                                      EUITextAlignMode defaultAlignV)
{
    // Absent alignments fall back to the caller's defaults, not to the current values, whereas
    // auto_update keeps its current value. The text is returned rather than set, so the alignment
    // is in place before the caller's SetText lays it out.
    HorizontalAlignment = CEnumClass_EUITextAlignMode::GetEnumFromString(
        element.getStringAttribute("align", CEnumClass_EUITextAlignMode::GetString(defaultAlign)));
    VerticalAlignment = CEnumClass_EUITextAlignMode::GetEnumFromString(
        element.getStringAttribute("align_v", CEnumClass_EUITextAlignMode::GetString(defaultAlignV)));
    AutoUpdate = element.getBoolAttribute("auto_update", AutoUpdate);
    return element.getStringAttribute("Text", CString::EmptyString);
}

void CUITextWidget::WriteTextElement(CXmlElement& parent, const CString& text) const
{
    auto* element = new CXmlElement(CString("Text"));
    element->setAttribute("Text", text);
    element->setAttribute("align", CEnumClass_EUITextAlignMode::GetString(HorizontalAlignment));
    element->setAttribute("align_v", CEnumClass_EUITextAlignMode::GetString(VerticalAlignment));
    element->setAttribute("auto_update", AutoUpdate);
    parent.addChildElement(element);
}

void CUITextWidget::WriteFontElement(CXmlElement& parent) const
{
    auto* font = new CXmlElement(CString("Font"));
    // Mirrors ReadFontElement: a named style is written alone, as the other attributes would be
    // ignored beside it.
    if (!FontStyle.empty())
        font->setAttribute("style", FontStyle);
    else
    {
        font->setAttribute("resource", Font ? Font->GetFileSource() : CFile::NonExistant);
        font->setAttribute("size", static_cast<int>(FontSize));
        font->setAttribute("units", CEnumClass_EUIUnits::GetString(FontUnits));
        font->setAttribute("drop_shadow", DropShadow);
    }
    parent.addChildElement(font);
}
