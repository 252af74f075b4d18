#pragma once
// A widget showing a text: property macros in it are expanded (every frame when asked), a chain of text processors
// rewrites the result, and the shown text is laid out at the widget's width and drawn glyph by glyph from a bitmap
// font that a scalable font renders at the size the widget asks for, with alignment, colour tags and a drop shadow.
//
// [SECTION] EUITextAlignMode
// [SECTION] CUITextWidget

#include "framework/UI/TextLayout.h"
#include "framework/UI/UIEnumClass.h"
#include "framework/UI/UIWidget.h"

#include <map>
#include <vector>

class CGraphicsObject_PrimitiveListBase;
class CResourceObject_Font;
class CResourceObject_Material;
class CResourceObject_ScalableFont;
class CResourceObject_Texture;
class CUITextProcessor;

// [SECTION] EUITextAlignMode

enum EUITextAlignMode
{
    EUITextAlignMode_Left = 0,
    EUITextAlignMode_Right = 1,
    EUITextAlignMode_Centered = 2,
    EUITextAlignMode_Top = 3,
    EUITextAlignMode_Bottom = 4
};

// Any name but the first four reads as "bottom".
DECLARE_UI_ENUM_CLASS(EUITextAlignMode, 5)

// [SECTION] CUITextWidget

class CUITextWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    // The materials glyphs of one font page draw with.
    struct CRenderMaterial
    {
        CSmartPointer<CResourceObject_Material> Glyph;
        // Subtracts the glyph's coverage from what lies below.
        CSmartPointer<CResourceObject_Material> Shadow;
    };

    // The text is kept as given; it is looked at for macros only when set through SetText.
    explicit CUITextWidget(const CIndexedString& name, const CString& text = CString());
    // Saved processors are made afresh for the copy; render materials are made again on first use.
    CUITextWidget(const CUITextWidget& other);
    ~CUITextWidget() override;

    CUIWidget* CloneWidget() const override { return new CUITextWidget(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    void OnSceneChanged() override { RebuildLines(); }
    void OnResize() override { RebuildLines(); }
    void OnShow() override { RebuildLines(); }
    // Draws the glyphs of the laid-out lines into the list, relative to the widget's placed corner; draws no
    // background.
    void BuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& settings,
                         const CWidgetRenderSettings& parent) override;

    // Stores the text, notes whether it holds macros ("@") and lays it out again.
    virtual void SetText(const CString& text);
    // As set, macros unexpanded.
    const CString& GetText() const { return Text; }
    // What is laid out and drawn.
    const CString& GetShownText() const { return ShownText; }
    // The text with macros expanded and every processor applied in order.
    CString PreprocessText() const;
    // The same written into shown, in the room it has when that suffices.
    void PreprocessText(CString& shown) const;
    // Lays the shown text out again while the widget is shown; a hidden widget keeps its old lines.
    void RebuildLines();

    // Lays the text out again when the font is new, or its size or units changed.
    void SetFont(CResourceObject_ScalableFont* font, unsigned int size, EUIUnits units);
    // Applies the UI manager's font style of that name; the name is kept (and written) whether or not it exists.
    void SetFontStyle(const CString& style);
    const CString& GetFontStyle() const { return FontStyle; }
    CResourceObject_ScalableFont* GetFont() const { return Font.Get(); }
    unsigned int GetFontSize() const { return FontSize; }
    EUIUnits GetFontUnits() const { return FontUnits; }
    // The bitmap font for the current pixel size, brought up to date; null without a screen.
    CResourceObject_Font* GetRenderFont();

    // Shares ownership; no check for duplicates; does not lay out.
    void AddTextProcessor(CUITextProcessor* processor);
    // Drops the first entry, then lays the text out again; nothing when absent.
    void RemoveTextProcessor(CUITextProcessor* processor);
    unsigned int GetNumTextProcessors() const { return static_cast<unsigned int>(Processors.size()); }
    CUITextProcessor* GetTextProcessor(unsigned int index) const;

    // Made on the page's first use and kept while the widget lives.
    CRenderMaterial& GetRenderMaterial(CResourceObject_Texture* page);

    const CTextLayout& GetLayout() const { return Layout; }

    // The "Font" element: a style name alone, or a font resource with its size, units and drop shadow (the
    // defaults stand for missing keys). Shared with the text button, which reads and writes its label's font.
    void ReadFontElement(const CXmlElement& element, unsigned int defaultSize, EUIUnits defaultUnits,
                         bool defaultDropShadow);
    void WriteFontElement(CXmlElement& parent) const;
    // Takes the alignments (the defaults for missing names) and auto update of a "Text" element; returns its text.
    CString ReadTextElement(const CXmlElement& element, EUITextAlignMode defaultAlign, EUITextAlignMode defaultAlignV);
    // A "Text" child with the given text and this widget's alignments and auto update.
    void WriteTextElement(CXmlElement& parent, const CString& text) const;

    EUITextAlignMode HorizontalAlignment = EUITextAlignMode_Left;
    EUITextAlignMode VerticalAlignment = EUITextAlignMode_Top;
    bool DropShadow = false;
    // Expands the macros every frame; with processors they are expanded every frame anyway.
    bool AutoUpdate = true;

    // Entries of the glyph metrics table: one per byte value of a character.
    static const unsigned int NumGlyphMetrics = 1024;

private:
    void SetShownTextAndLayOut(const CString& shown);

    CString FontStyle;
    CString Text;
    CString ShownText;
    // The text last expanded by Update or a new layout.
    CString Preprocessed;
    CSmartPointer<CResourceObject_Font> RenderFont;
    CSmartPointer<CResourceObject_ScalableFont> Font;
    unsigned int FontSize = 64;
    EUIUnits FontUnits = EUIUnits_px;
    CTextLayout Layout;
    bool HasMacros = false;
    std::vector<CSmartPointer<CUITextProcessor>> Processors;
    // Keyed by page; each entry's materials hold their page, so a key never outlives its texture.
    std::map<CResourceObject_Texture*, CRenderMaterial> RenderMaterials;
};

DECLARE_OBJECT_CLASS_RECORD(CUITextWidget)
