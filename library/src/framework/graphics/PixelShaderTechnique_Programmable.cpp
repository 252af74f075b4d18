/*
 * Reads the GLSL sources of a technique from XML, writes them back, and turns them into a shader
 * program when one is first asked for. Sources and SourceTypes are parallel lists, filled together
 * by ReadFromXML and walked by the same index everywhere else. GetClientShader gathers them into a
 * list for the program, which then stays in use until Invalidate. Sources may come from a resource
 * path or from inline text, and the path, or its absence, decides how a source is saved and
 * whether it can ask for a reload.
 */
#include "framework/graphics/PixelShaderTechnique_Programmable.h"

#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(CPixelShaderTechnique_Programmable, &Class_CShaderTechnique)

CPixelShaderTechnique_Programmable::CPixelShaderTechnique_Programmable(const CIndexedString& name)
    : CShaderTechnique(name), ClientShader(new CClientShader())
{
}

// The copy starts with an empty program. Copying the pointer would make both destructors delete
// the same object.
CPixelShaderTechnique_Programmable::CPixelShaderTechnique_Programmable(const CPixelShaderTechnique_Programmable& other)
    : CShaderTechnique(other), Sources(other.Sources), SourceTypes(other.SourceTypes),
      ClientShader(new CClientShader()), NumTextureStages(other.NumTextureStages)
{
}

CPixelShaderTechnique_Programmable::~CPixelShaderTechnique_Programmable()
{
    delete ClientShader;
}

void CPixelShaderTechnique_Programmable::ReadFromXML(const CXmlElement& element)
{
    CShaderTechnique::ReadFromXML(element);
    // Both lists are cleared together, so a second read replaces the sources and index i keeps
    // pairing a source with its type.
    Sources.clear();
    SourceTypes.clear();
    // An absent attribute keeps the count already held. A value of 12 becomes 8 and -1 becomes 0,
    // each with a warning.
    const int stages = element.getIntAttribute("num_textures", NumTextureStages);
    // The count sizes loops over the renderer's eight-entry stage tables.
    NumTextureStages = stages < 0 ? 0 : (stages > MaxTextureStages ? MaxTextureStages : stages);
    if (NumTextureStages != stages)
        CLogOutput::OutputString(CString::Printf("WARNING: technique %s asks for %d texture stages; %d are used\n",
                                                 GetName().GetString().c_str(), stages, NumTextureStages));
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("source"))
            continue;
        const CString& typeName = child->getStringAttribute("type", CString::EmptyString);
        CShaderSource::EShaderType type;
        if (typeName.length() == 6 && typeName.compare("vertex", true) == 0)
            type = CShaderSource::VertexShader;
        else if (typeName.length() == 8 && typeName.compare("fragment", true) == 0)
            type = CShaderSource::FragmentShader;
        else
            continue;
        CResourceObject_RawData* source = nullptr;
        const CString& path = child->getStringAttribute("resource", CString::EmptyString);
        // A resource path wins over inline text; the text is looked at only when the path is
        // empty.
        if (!path.empty())
        {
            source = static_cast<CResourceObject_RawData*>(
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_RawData, true));
        }
        else
        {
            const CString& text = child->getFirstSubText();
            if (!text.empty())
            {
                // Inline text is held without a terminator, as a file's bytes are.
                char* bytes = new char[text.length()];
                std::memcpy(bytes, text.c_str(), text.length());
                // The number in the name is the count of sources stored so far, so skipped
                // elements leave no gap: the second one kept ends in "_source1".
                source = new CResourceObject_RawData(
                    GetName().GetString() + CString::Printf("_source%d", static_cast<int>(Sources.size())));
                // The length goes along because nothing in the buffer marks its end.
                source->SetText(bytes, static_cast<int>(text.length()));
            }
        }
        // An element with neither a usable resource nor text adds nothing to either list.
        if (!source)
            continue;
        Sources.emplace_back(source);
        SourceTypes.push_back(type);
        // A source without a path did not come from the lookup by file, so it is registered here,
        // after Sources has taken hold of it.
        if (source->GetFileSource().GetFullPathName().empty())
            CResourceObject::ResourceManager.RegisterResource(*source);
    }
}

void CPixelShaderTechnique_Programmable::WriteToXML(CXmlElement& element, bool full) const
{
    CShaderTechnique::WriteToXML(element, full);
    element.setAttribute("num_textures", NumTextureStages);
    for (size_t i = 0; i < Sources.size(); ++i)
    {
        CXmlElement* child = new CXmlElement(CString("source"));
        child->setAttribute("type", SourceTypes[i] == CShaderSource::VertexShader ? "vertex" : "fragment");
        const CResourceObject_RawData* source = Sources[i].Get();
        if (source)
        {
            const CString& path = source->GetFileSource().GetFullPathName();
            // Sources without a real file are written as inline text, the others as a reference to
            // their file.
            if (path.empty() || path.compare(CFile::NonExistant.GetFullPathName(), true) == 0)
            {
                const char* text = source->GetText();
                const int size = source->GetSize();
                // A negative size means the text ends with a terminator and has to be measured.
                // Otherwise the size is used as it is, since inline text has no terminator for
                // strlen to find.
                const unsigned int length =
                    size < 0 ? (text ? static_cast<unsigned int>(std::strlen(text)) : 0u) : static_cast<unsigned int>(size);
                child->addTextElement(CString(text ? text : "", length));
            }
            else
            {
                child->setAttribute("resource", source->GetFileSource());
            }
        }
        element.addChildElement(child);
    }
}

void CPixelShaderTechnique_Programmable::Invalidate()
{
    ClientShader->Invalidate();
}

bool CPixelShaderTechnique_Programmable::NeedsReload() const
{
    // Sources without a path are passed over, as there is no file that could have changed.
    for (const auto& source : Sources)
        if (source && !source->GetFileSource().GetFullPathName().empty() && source->NeedsReload())
            return true;
    return false;
}

CClientShader* CPixelShaderTechnique_Programmable::GetClientShader() const
{
    // Although the method is const, it may build the program: only the pointer is const here, not
    // the object behind it.
    if (ClientShader->IsInitialised())
        return ClientShader;
    std::vector<CShaderSource> list;
    for (size_t i = 0; i < Sources.size(); ++i)
    {
        const CResourceObject_RawData* source = Sources[i].Get();
        if (!source)
            continue;
        CShaderSource entry;
        // The entry borrows the source's text, which Sources keeps alive during Init.
        entry.Text = source->GetText();
        const int size = source->GetSize();
        entry.Length = size < 0 ? (entry.Text ? static_cast<unsigned int>(std::strlen(entry.Text)) : 0u)
                                : static_cast<unsigned int>(size);
        entry.Type = SourceTypes[i];
        // Keeps an entry from claiming bytes when it has no text, whatever size the source
        // reports.
        if (!entry.Text)
            entry.Length = 0;
        list.push_back(entry);
    }
    // The outcome is not checked here, so callers get a program object even when the build failed.
    ClientShader->Init(GetName().GetString(), list);
    return ClientShader;
}
