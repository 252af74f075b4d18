/*
 * Loads and saves fixed-function techniques and their texture stages as XML, where a choice is
 * written as a name and held in memory as an index into the tables below. ReadFromXML of the
 * technique reads the base part, then hands the child elements to ReadPropertiesFromXML, which
 * creates stages as needed and lets each read its own colour and alpha channel. Lookups fall back
 * on the value already held, so reading updates an object rather than resetting it. Writing uses
 * the same tables, so the order of their entries fixes what a stored index means.
 */
#include "framework/graphics/PixelShaderTechnique_Fixed.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"

// [SECTION] Name tables
// [SECTION] CPixelShaderStage_FixedFunction
// [SECTION] CPixelShaderTechnique_Fixed

// [SECTION] Name tables

const std::vector<CString> CPixelShaderStage_FixedFunction::StageArgNames = {"Texture", "Previous", "Constant",
                                                                             "Diffuse"};
// Runs parallel to StageArgNames. Index 0, the texture, is the value IsTextured looks for.
const std::vector<CString> CPixelShaderStage_FixedFunction::StageArgTooltips = {
    "Uses the corresponding texture assigned to the material",
    "Uses the output from the previous stage, or the diffuse color for the first stage",
    "Uses the constant color assigned to the material",
    "Uses the diffuse color from the material or the diffuse color from the dynamic lighting"};
const std::vector<CString> CPixelShaderStage_FixedFunction::StageColorOpNames = {"SrcColor", "OneMinusSrcColor",
                                                                                 "SrcAlpha", "OneMinusSrcAlpha"};
const std::vector<CString> CPixelShaderStage_FixedFunction::StageColorOpTooltips = {
    "Use the color data from the source", "Use the color data from the source subtracted from white",
    "Use the opacity data from the source", "Use the opacity data from the source subtracted from 1.0"};
// Copies the last two colour entries, so entry 0 here is SrcAlpha, which is entry 2 of the colour
// table. StageColorOpNames has to stay defined above this line, because objects in one unit are
// initialised in the order of their definitions.
const std::vector<CString> CPixelShaderStage_FixedFunction::StageAlphaOpNames(StageColorOpNames.begin() + 2,
                                                                              StageColorOpNames.end());
const std::vector<CString> CPixelShaderStage_FixedFunction::StageAlphaOpTooltips(StageColorOpTooltips.begin() + 2,
                                                                                 StageColorOpTooltips.end());
// The position is the stored Combine value: 0 uses one source, 4 (Interpolate) uses three and the
// others use two. WriteChannel and IsTextured test these numbers directly, so moving an entry
// means changing both.
const std::vector<CString> CPixelShaderStage_FixedFunction::StageColorCombineNames = {
    "UseSource1", "Modulate", "Add", "AddSigned", "Interpolate", "Subtract", "Dot3RGB", "Dot3RGBA"};
const std::vector<CString> CPixelShaderStage_FixedFunction::StageColorCombineTooltips = {
    "Result = Source1",
    "Result = Source1 x Source2",
    "Result = Source1 + Source2",
    "Result = Source1 + ( Source2 - 0.5 )",
    "Result = Source1 x Source3 + Source2 x ( 1.0 - Source3 )",
    "Result = Source1 - Source2",
    "Result = Dot Product of ( Source1 - 0.5, Source2 - 0.5 ), replicated in RGB",
    "Result = Dot Product of ( Source1 - 0.5, Source2 - 0.5 ), replicated in RGBA"};
// Takes the first six entries and leaves out the two dot products, so an index names the same
// combine in both tables.
const std::vector<CString> CPixelShaderStage_FixedFunction::StageAlphaCombineNames(StageColorCombineNames.begin(),
                                                                                   StageColorCombineNames.begin() + 6);
const std::vector<CString> CPixelShaderStage_FixedFunction::StageAlphaCombineTooltips(
    StageColorCombineTooltips.begin(), StageColorCombineTooltips.begin() + 6);

// AlphaTestFunction is an index into this table; its initial value 4 is GreaterEqual.
const std::vector<CString> CPixelShaderTechnique_Fixed::TechniqueAlphaTestNames = {
    "Less", "LessEqual", "Equal", "NotEqual", "GreaterEqual", "Greater", "Always", "Never"};
const std::vector<CString> CPixelShaderTechnique_Fixed::TechniqueAlphaTestTooltips = {
    "Test passes if the pixel's alpha is less than the comparison value",
    "Test passes if the pixel's alpha is less than or equal to the comparison value",
    "Test passes if the pixel's alpha is equal to the comparison value",
    "Test passes if the pixel's alpha is not equal to the comparison value",
    "Test passes if the pixel's alpha is greater than or equal to the comparison value",
    "Test passes if the pixel's alpha is greater than the comparison value",
    "Test always passes",
    "Test never passes"};

// [SECTION] CPixelShaderStage_FixedFunction

namespace
{
using Stage = CPixelShaderStage_FixedFunction;

// The name of the current index is passed as the attribute's default, so an absent attribute finds
// the name already in use. With current 2 in StageArgNames, the default is "Constant", which is
// again index 2.
int Lookup(const std::vector<CString>& names, const CXmlElement& element, const char* attribute, int current)
{
    return CShaderTechnique::FindNameIndex(
        names, element.getStringAttribute(attribute, CShaderTechnique::NameAt(names, current)));
}

// Both channels go through the colour tables. An alpha operation is therefore held as 2 for
// SrcAlpha or 3 for OneMinusSrcAlpha, not as a position in StageAlphaOpNames.
void ReadChannel(Stage::CChannel& channel, const CXmlElement& element)
{
    static const char* const SourceNames[3] = {"Source1", "Source2", "Source3"};
    static const char* const OperationNames[3] = {"Operation1", "Operation2", "Operation3"};
    for (int i = 0; i < 3; ++i)
    {
        channel.Source[i] = Lookup(Stage::StageArgNames, element, SourceNames[i], channel.Source[i]);
        channel.Operation[i] = Lookup(Stage::StageColorOpNames, element, OperationNames[i], channel.Operation[i]);
    }
    channel.Combine = Lookup(Stage::StageColorCombineNames, element, "Combine", channel.Combine);
}

void WriteChannel(const Stage::CChannel& channel, CXmlElement& element)
{
    // Only the sources and operations the combine uses are written: UseSource1 (0) writes the
    // first, Modulate (1) the first two, Interpolate (4) all three. When the element is read back,
    // those left out keep whatever the reading stage holds.
    const bool second = channel.Combine != 0;
    const bool third = channel.Combine == 4;
    element.setAttribute("Source1", CShaderTechnique::NameAt(Stage::StageArgNames, channel.Source[0]));
    if (second)
        element.setAttribute("Source2", CShaderTechnique::NameAt(Stage::StageArgNames, channel.Source[1]));
    if (third)
        element.setAttribute("Source3", CShaderTechnique::NameAt(Stage::StageArgNames, channel.Source[2]));
    element.setAttribute("Operation1",
                         CShaderTechnique::NameAt(Stage::StageColorOpNames, channel.Operation[0]));
    if (second)
        element.setAttribute("Operation2",
                             CShaderTechnique::NameAt(Stage::StageColorOpNames, channel.Operation[1]));
    if (third)
        element.setAttribute("Operation3",
                             CShaderTechnique::NameAt(Stage::StageColorOpNames, channel.Operation[2]));
    element.setAttribute("Combine", CShaderTechnique::NameAt(Stage::StageColorCombineNames, channel.Combine));
}
} // namespace

CPixelShaderStage_FixedFunction::CPixelShaderStage_FixedFunction(const CIndexedString& name) : CObjectBase(name)
{
    Color.Operation[0] = Color.Operation[1] = Color.Operation[2] = 0;
    // Index 2 is SrcAlpha in StageColorOpNames, the table that both channels are read and written
    // with.
    Alpha.Operation[0] = Alpha.Operation[1] = Alpha.Operation[2] = 2;
}

// A channel whose element is absent keeps its values. If an element occurs twice, the second is
// read over the first.
void CPixelShaderStage_FixedFunction::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("ColorStage"))
            ReadChannel(Color, *child);
        else if (child->hasTagName("AlphaStage"))
            ReadChannel(Alpha, *child);
    }
}

void CPixelShaderStage_FixedFunction::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    CXmlElement* color = new CXmlElement(CString("ColorStage"));
    WriteChannel(Color, *color);
    element.addChildElement(color);
    CXmlElement* alpha = new CXmlElement(CString("AlphaStage"));
    WriteChannel(Alpha, *alpha);
    element.addChildElement(alpha);
}

bool CPixelShaderStage_FixedFunction::IsTextured() const
{
    // One source is assumed for combine 0 and for a value outside 1 to 7, so the first colour
    // source is checked in every case.
    int colorSources = 1;
    if (Color.Combine >= 1 && Color.Combine <= 7)
        colorSources = Color.Combine == 4 ? 3 : 2;
    // Alpha starts from no source instead: 6 and 7 are the dot products, which the alpha table
    // does not have, and with them no alpha source is looked at.
    int alphaSources = 0;
    if (Alpha.Combine == 0)
        alphaSources = 1;
    else if (Alpha.Combine == 1 || Alpha.Combine == 2 || Alpha.Combine == 3 || Alpha.Combine == 5)
        alphaSources = 2;
    else if (Alpha.Combine == 4)
        alphaSources = 3;
    // Sources beyond the count are ignored even if they name the texture. Modulate with sources 1,
    // 3 and 0 checks only 1 and 3, so this channel does not make the stage textured.
    for (int i = 0; i < colorSources; ++i)
        if (Color.Source[i] == 0)
            return true;
    for (int i = 0; i < alphaSources; ++i)
        if (Alpha.Source[i] == 0)
            return true;
    return false;
}

// [SECTION] CPixelShaderTechnique_Fixed

CPixelShaderTechnique_Fixed::CPixelShaderTechnique_Fixed(const CIndexedString& name) : CShaderTechnique(name) {}

CPixelShaderTechnique_Fixed::CPixelShaderTechnique_Fixed(const CPixelShaderTechnique_Fixed& other)
    : CShaderTechnique(other), AlphaTestEnabled(other.AlphaTestEnabled), AlphaTestFunction(other.AlphaTestFunction),
      ColorChannelMask(other.ColorChannelMask)
{
    // A null stage is carried over as null, so that the stages after it keep their index.
    for (const auto& stage : other.Stages)
        Stages.emplace_back(stage ? static_cast<CPixelShaderStage_FixedFunction*>(stage->Duplicate()) : nullptr);
}

void CPixelShaderTechnique_Fixed::ReadFromXML(const CXmlElement& element)
{
    CShaderTechnique::ReadFromXML(element);
    const int count = ReadPropertiesFromXML(element);
    // Only shortens the list; growth happens while the elements are read. A technique that held
    // three stages and now reads two ends with two, and one that reads none ends with an empty
    // list.
    if (static_cast<size_t>(count) < Stages.size())
        Stages.resize(count);
}

// Calls itself for the content of an "Array" element and works on the same members there, so
// settings and stages may stand inside or outside the array. The count returned covers stages
// actually read, not elements skipped.
int CPixelShaderTechnique_Fixed::ReadPropertiesFromXML(const CXmlElement& element)
{
    int count = 0;
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Array"))
        {
            count = ReadPropertiesFromXML(*child);
        }
        else if (child->hasTagName("AlphaTest"))
        {
            // With the element present, a missing "Enabled" turns the test off, while a missing
            // "Func" keeps the function. Without the element both stay as they are.
            AlphaTestEnabled = child->getBoolAttribute("Enabled", false);
            AlphaTestFunction = Lookup(TechniqueAlphaTestNames, *child, "Func", AlphaTestFunction);
        }
        else if (child->hasTagName("ColorChannels"))
        {
            static const char* const Names[4] = {"Red", "Green", "Blue", "Alpha"};
            for (int bit = 0; bit < 4; ++bit)
            {
                // Bit 0 is red and bit 3 is alpha, as in the Channel_ values. A missing attribute
                // switches its channel on. From mask 15, Green set to false clears bit 1 and
                // leaves 13.
                if (child->getBoolAttribute(Names[bit], true))
                    ColorChannelMask |= static_cast<unsigned char>(1 << bit);
                else
                    ColorChannelMask &= static_cast<unsigned char>(~(1 << bit));
            }
        }
        else if (child->hasTagName("object"))
        {
            CClass* stageClass =
                CClass::GetClassManager()->GetClassFromName(child->getStringAttribute("class", CString::EmptyString));
            // Classes derived from the stage class are accepted too. An unknown or unrelated class
            // is logged and skipped without being counted.
            if (!stageClass || !stageClass->IsA(Class_CPixelShaderStage_FixedFunction))
            {
                CPlatformServices::OutputDebugLog(CString("Warning: CPixelShaderTechnique_Fixed attempting to read ") +
                                                  GetName().GetString() + ", which contains an invalid shader stage\n");
                continue;
            }
            // A deleted element neither touches a stage nor adds to the count, so the next element
            // without an index takes its place.
            if (child->getBoolAttribute("deleted", false))
                continue;
            // Without an "Index" the stage follows those counted so far: after two stages the
            // default is 2.
            const int index = child->getIntAttribute("Index", count);
            if (index < 0 || index > MaxStageIndex)
            {
                CLogOutput::OutputString(CString::Printf("WARNING: %s skips a shader stage with index %d\n",
                                                         GetName().GetString().c_str(), index));
                continue;
            }
            // Fills the list up to the index, using this element's class for each new entry. Index
            // 2 on an empty list makes stages 0, 1 and 2. A stage already in place is kept and
            // read over, not replaced.
            while (Stages.size() <= static_cast<size_t>(index))
                Stages.emplace_back(CreateObjectOfClass<CPixelShaderStage_FixedFunction>(*stageClass));
            // Entries can be null after a copy that carried a null stage over.
            if (!Stages[index])
                continue;
            Stages[index]->ReadFromXML(*child);
            // Named after the read, so the position decides the name, whatever the element holds.
            Stages[index]->SetName(CIndexedString(CString::Printf("Stage %i", index), CIndexedString::NoNumber));
            ++count;
        }
    }
    return count;
}

void CPixelShaderTechnique_Fixed::WriteToXML(CXmlElement& element, bool full) const
{
    CShaderTechnique::WriteToXML(element, full);
    CXmlElement* alphaTest = new CXmlElement(CString("AlphaTest"));
    alphaTest->setAttribute("Enabled", AlphaTestEnabled ? "1" : "0");
    alphaTest->setAttribute("Func", NameAt(TechniqueAlphaTestNames, AlphaTestFunction));
    element.addChildElement(alphaTest);
    CXmlElement* channels = new CXmlElement(CString("ColorChannels"));
    static const char* const Names[4] = {"Red", "Green", "Blue", "Alpha"};
    // Uses the bit order of the read: mask 13 writes "0" for Green and "1" for the other three.
    for (int bit = 0; bit < 4; ++bit)
        channels->setAttribute(Names[bit], (ColorChannelMask & (1 << bit)) ? "1" : "0");
    element.addChildElement(channels);
    CXmlElement* array = new CXmlElement(CString("Array"));
    array->setAttribute("class", "CPixelShaderStage_FixedFunction");
    for (size_t i = 0; i < Stages.size(); ++i)
    {
        CXmlElement* child = new CXmlElement(CString("object"));
        // The index is written out because reading places a stage by it.
        child->setAttribute("Index", static_cast<int>(i));
        if (Stages[i])
            Stages[i]->WriteToXML(*child, full);
        array->addChildElement(child);
    }
    element.addChildElement(array);
}
