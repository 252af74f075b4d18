/*
 * Keeps a technique's alpha-blend state as positions in fixed name tables and converts it to and
 * from the words used in XML. ReadFromXML lets the object base read its part first, then takes the
 * platform and the AlphaBlend children; WriteToXML puts the same values back. FindNameIndex turns
 * a word into a table position and NameAt turns it back, so the order of the tables gives the
 * stored numbers their meaning.
 */
#include "framework/graphics/ShaderTechnique.h"

#include "framework/io/XmlElement.h"

// The tooltips below must keep this order: entry 6 is SrcAlpha here and "Multiply by the opacity
// from the source" there.
const std::vector<CString> CShaderTechnique::TechniqueBlendFactorNames = {
    "Zero",          "One",           "SrcColor",           "OneMinusSrcColor",      "DestColor",
    "OneMinusDestColor", "SrcAlpha",  "OneMinusSrcAlpha",   "DestAlpha",             "OneMinusDestAlpha",
    "ConstantColor", "OneMinusConstantColor", "ConstantAlpha", "OneMinusConstantAlpha", "SrcAlphaSaturate"};
const std::vector<CString> CShaderTechnique::TechniqueBlendFactorTooltips = {
    "Multiply by zero",
    "Multiply by one",
    "Multiply by the color from the source",
    "Multiply by one minus the color from the source",
    "Multiply by the color from the destination",
    "Multiply by one minus the color from the destination",
    "Multiply by the opacity from the source",
    "Multiply by one minus the opacity from the source",
    "Multiply by the opacity from the destination",
    "Multiply by one minus the opacity from the destination",
    "Multiply by the color from the material's constant color",
    "Multiply by one minus the color from the material's constant color",
    "Multiply by the opacity from the material's constant color",
    "Multiply by one minus the opacity from the material's constant color",
    "Multiply by (i, i, i, 1.0), where 'i' is the minimum of source alpha and one minus destination alpha"};
const std::vector<CString> CShaderTechnique::TechniqueBlendOpNames = {"Add", "Subtract", "ReverseSubtract", "Min",
                                                                      "Max"};
const std::vector<CString> CShaderTechnique::TechniqueBlendOpTooltips = {
    "Result = source + destination", "Result = source - destination", "Result = destination - source",
    "Result = Minimum( source, destination )", "Result = Maximum( source, destination )"};

CShaderTechnique::CShaderTechnique(const CIndexedString& name) : CObjectBase(name) {}

CShaderTechnique::CShaderTechnique(const CShaderTechnique& other)
    : CObjectBase(other), AlphaBlendEnabled(other.AlphaBlendEnabled), SrcBlendFactor(other.SrcBlendFactor),
      DestBlendFactor(other.DestBlendFactor), BlendOp(other.BlendOp), Platform(other.Platform)
{
}

int CShaderTechnique::FindNameIndex(const std::vector<CString>& names, const CString& text)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text)
            return static_cast<int>(i);
    // Zero is also a real position, so a caller can't tell a miss from a match on the first name:
    // "srcalpha" gives 0, the factor Zero.
    return 0;
}

const CString& CShaderTechnique::NameAt(const std::vector<CString>& names, int index)
{
    // The sign is tested before the cast, since -1 as size_t would be a huge number. The table
    // must not be empty, as front() needs an entry.
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[index] : names.front();
}

void CShaderTechnique::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    CString platform = element.getStringAttribute("Platform", CString::EmptyString);
    // A missing or empty attribute does not keep the earlier platform; it resets it to this
    // default.
    if (platform.empty())
        platform = "opengl_fixed";
    Platform = CIndexedString(platform, CIndexedString::NoNumber);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        // The loop does not stop at the first AlphaBlend, so with several of them the last one's
        // values win.
        if (!child->hasTagName("AlphaBlend"))
            continue;
        AlphaBlendEnabled = child->getBoolAttribute("Enabled", false);
        // The current name is the fallback, so a missing attribute finds its own index again and
        // the field stays, unlike Enabled, which drops to false. With SrcBlendFactor at 6, no
        // SrcFactor leaves 6, while an unknown word sets 0.
        BlendOp = FindNameIndex(
            TechniqueBlendOpNames,
            child->getStringAttribute("Equation", NameAt(TechniqueBlendOpNames, BlendOp)));
        SrcBlendFactor = FindNameIndex(
            TechniqueBlendFactorNames,
            child->getStringAttribute("SrcFactor", NameAt(TechniqueBlendFactorNames, SrcBlendFactor)));
        DestBlendFactor = FindNameIndex(
            TechniqueBlendFactorNames,
            child->getStringAttribute("DestFactor", NameAt(TechniqueBlendFactorNames, DestBlendFactor)));
    }
}

void CShaderTechnique::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    element.setAttribute("Platform", Platform.GetString());
    // Written even when blending is off, so the factors survive a round trip while disabled.
    CXmlElement* blend = new CXmlElement(CString("AlphaBlend"));
    blend->setAttribute("Enabled", AlphaBlendEnabled ? "1" : "0");
    blend->setAttribute("Equation", NameAt(TechniqueBlendOpNames, BlendOp));
    blend->setAttribute("SrcFactor", NameAt(TechniqueBlendFactorNames, SrcBlendFactor));
    blend->setAttribute("DestFactor", NameAt(TechniqueBlendFactorNames, DestBlendFactor));
    element.addChildElement(blend);
}
