/*
 * Loads and saves the image-fitting settings that a UI material adds to a plain one. In both
 * directions the base class handles its own keys first, then the fit mode goes through an
 * attribute and the nine-grid and texture bounds through child elements. One name table, indexed
 * by the enum value, serves reading and writing alike, so a saved mode reads back as the same
 * mode.
 */
#include "framework/UI/UIMaterial.h"

#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIMaterial, &Class_CResourceObject_Material, return new CUIMaterial();)

const CNineGridData CUIMaterial::DefaultNineGrid;

namespace
{
// The order must match EImageFitMode, since the index is cast to and from the enum. A new mode
// needs its name here and the limit of 4 raised in both ImageFitModeName and ReadFromXML.
const CString FitModeNames[] = {"stretch", "ninegrid", "none", "centered"};
}

const CString& ImageFitModeName(EImageFitMode mode)
{
    // As unsigned, a negative value becomes a very large one, so the single comparison below turns
    // away both ends of the range.
    const unsigned int index = static_cast<unsigned int>(mode);
    return index < 4 ? FitModeNames[index] : FitModeNames[0];
}

CUIMaterial::CUIMaterial() : CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName()) {}

void CUIMaterial::ReadFromXML(const CXmlElement& element)
{
    CResourceObject_Material::ReadFromXML(element);

    // Whole names only: an unknown or shortened name keeps the mode.
    const CString& fit = element.getStringAttribute("fitmode", CString::EmptyString);
    for (unsigned int i = 0; i < 4; ++i)
        if (fit.length() == FitModeNames[i].length() && fit.compare(FitModeNames[i], true) == 0)
        {
            FitMode = static_cast<EImageFitMode>(i);
            break;
        }

    // Children are applied in document order, so with two elements of the same tag the later one
    // wins, attribute by attribute.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("NineGrid"))
        {
            // The current value is the default: Left="4" alone on a new material gives Left 4 and
            // leaves Right 16, Top 10 and Bottom 18.
            NineGrid.Left = child->getIntAttribute("Left", NineGrid.Left);
            NineGrid.Right = child->getIntAttribute("Right", NineGrid.Right);
            NineGrid.Top = child->getIntAttribute("Top", NineGrid.Top);
            NineGrid.Bottom = child->getIntAttribute("Bottom", NineGrid.Bottom);
            NineGrid.UILeft = child->getFloatAttribute("UILeft", NineGrid.UILeft);
            NineGrid.UIRight = child->getFloatAttribute("UIRight", NineGrid.UIRight);
            NineGrid.UITop = child->getFloatAttribute("UITop", NineGrid.UITop);
            NineGrid.UIBottom = child->getFloatAttribute("UIBottom", NineGrid.UIBottom);
            NineGrid.CenterVisible = child->getBoolAttribute("CenterVisible", NineGrid.CenterVisible);
            NineGrid.SidesVisible = child->getBoolAttribute("SidesVisible", NineGrid.SidesVisible);
        }
        else if (child->hasTagName("UV"))
        {
            UV.Left = child->getFloatAttribute("left", UV.Left);
            UV.Right = child->getFloatAttribute("right", UV.Right);
            UV.Top = child->getFloatAttribute("top", UV.Top);
            UV.Bottom = child->getFloatAttribute("bottom", UV.Bottom);
        }
    }
}

void CUIMaterial::WriteToXML(CXmlElement& element, bool full) const
{
    CResourceObject_Material::WriteToXML(element, full);
    // The full flag steers the base class alone; the keys from here on are written either way.
    element.setAttribute("fitmode", ImageFitModeName(FitMode));

    auto* grid = new CXmlElement(CString("NineGrid"));
    // The UI sizes are written whole, truncated toward zero.
    grid->setAttribute("UILeft", static_cast<int>(NineGrid.UILeft));
    // A size of 12.75 is saved as 12, while the default of -1 survives unchanged.
    grid->setAttribute("UIRight", static_cast<int>(NineGrid.UIRight));
    grid->setAttribute("UITop", static_cast<int>(NineGrid.UITop));
    grid->setAttribute("UIBottom", static_cast<int>(NineGrid.UIBottom));
    grid->setAttribute("Left", NineGrid.Left);
    grid->setAttribute("Right", NineGrid.Right);
    grid->setAttribute("Top", NineGrid.Top);
    grid->setAttribute("Bottom", NineGrid.Bottom);
    grid->setAttribute("CenterVisible", NineGrid.CenterVisible);
    grid->setAttribute("SidesVisible", NineGrid.SidesVisible);
    element.addChildElement(grid);

    auto* uv = new CXmlElement(CString("UV"));
    uv->setAttribute("left", UV.Left);
    uv->setAttribute("right", UV.Right);
    uv->setAttribute("top", UV.Top);
    uv->setAttribute("bottom", UV.Bottom);
    element.addChildElement(uv);
}
