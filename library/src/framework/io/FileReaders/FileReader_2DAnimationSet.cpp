/*
 * Turns animation set files into set resources and back. Reading walks the XML two levels deep:
 * each sequence element becomes a sequence that joins the set first and is then filled, with the
 * resource manager loading each flip-book and an instance of it going into the slot numbered by
 * its angle. Writing walks the same slots and emits only the filled ones, so the angle attribute,
 * not the order of the children, carries the position.
 */
#include "framework/io/FileReaders/FileReader_2DAnimationSet.h"

#include "framework/core/LogOutput.h"
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "framework/io/XmlElement.h"

#include <memory>

CFileReader_2DAnimationSet::CFileReader_2DAnimationSet()
{
    AddSupportedReadFormat("an2d");
    AddSupportedWriteFormat("an2d");
    AddOutputClass(Class_CResourceObject_2DAnimationSet);
}

CResourceObject* CFileReader_2DAnimationSet::ReadFile(const CFile& file) const
{
    std::unique_ptr<CXmlElement> root(ReadXmlRoot(file, "2DAnimationSet"));
    if (!root)
        return nullptr;
    auto* set = new CResourceObject_2DAnimationSet(CResourceObject::GetResourceNameForFile(file));
    // One name, built from the set's own, is shared by all flip-book instances of the set.
    const CString instanceName = set->GetResourceName() + "instance";
    for (const CXmlElement* element = root->getFirstChild(); element; element = element->getNextElement())
    {
        if (!element->hasTagName("Sequence"))
            continue;
        // Held here until the set holds it too: a refused duplicate goes when this does.
        CSmartPointer<C2DAnimationSequence> sequence(new C2DAnimationSequence(Class_CObjectBase.GetUniqueObjectName()));
        sequence->SetSequenceName(
            CIndexedString(element->getStringAttribute("Name", CString("NoName")), CIndexedString::NoNumber));
        // Added while still without textures; the loop below fills the same object through the
        // pointer held here.
        set->AddSequence(*sequence);
        for (const CXmlElement* child = element->getFirstChild(); child; child = child->getNextElement())
        {
            if (!child->hasTagName("Flipbook"))
                continue;
            const int angle = child->getIntAttribute("angle", 0);
            const CString& path = child->getStringAttribute("Resource", CString::EmptyString);
            if (path.empty())
                continue;
            // Tested before the load, so a flip-book that is too far out is never requested: 1023
            // passes, 1024 is skipped.
            if (angle > MaxAngle)
            {
                CLogOutput::OutputString(CString::Printf(
                    "WARNING: 2D animation set %s skips a flip-book at angle %d, beyond the largest angle %d\n",
                    set->GetResourceName().c_str(), angle, MaxAngle));
                continue;
            }
            auto* flipbook = static_cast<CResourceObject_FlipbookTexture*>(
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_FlipbookTexture, true));
            // Negative angles have to be gone before the casts below: as unsigned, -1 would become
            // 4294967295.
            if (!flipbook || angle < 0)
                continue;
            // Slots only grow, and children may come in any order: angle 3 first makes four slots,
            // and angle 1 after it fits without a resize.
            if (static_cast<unsigned int>(angle) >= sequence->GetNumTextures())
                sequence->SetNumTextures(static_cast<unsigned int>(angle) + 1);
            sequence->SetTexture(new CResourceObject_FlipbookTextureInstance(flipbook, instanceName),
                                 static_cast<unsigned int>(angle));
        }
    }
    return set;
}

bool CFileReader_2DAnimationSet::WriteFile(const CFile& file, const CResourceObject_2DAnimationSet& set)
{
    CXmlElement root(CString("2DAnimationSet"));
    // No count is asked for: the first index that yields a null sequence ends the loop.
    for (unsigned int i = 0; const C2DAnimationSequence* sequence = set.GetSequence(i); ++i)
    {
        auto* element = new CXmlElement(CString("Sequence"));
        element->setAttribute("Name", sequence->GetSequenceName().GetString());
        for (unsigned int slot = 0; slot < sequence->GetNumTextures(); ++slot)
        {
            const CResourceObject_FlipbookTextureInstance* instance = sequence->GetTexture(slot);
            // An empty slot leaves no element; with slots 0 and 3 filled, two children are
            // written, with angles 0 and 3.
            if (!instance)
                continue;
            auto* child = new CXmlElement(CString("Flipbook"));
            child->setAttribute("angle", static_cast<int>(slot));
            const CResourceObject_FlipbookTexture* flipbook = instance->GetFlipbook();
            child->setAttribute("Resource",
                                (flipbook ? flipbook->GetFileSource() : CFile::NonExistant).GetRelativePathName(false));
            element->addChildElement(child);
        }
        root.addChildElement(element);
    }
    return WriteXmlFile(file, root);
}
