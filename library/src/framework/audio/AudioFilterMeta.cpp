/*
 * Loads, saves and searches filters held in numbered slots. ReadFromXML creates an object for each
 * accepted "Filter" element, lets it read itself and stores it through AddChild; WriteToXML writes
 * each filled slot with its number. A child that is itself a meta filter recurses through the same
 * virtual calls, so nested graphs need no extra handling.
 */
#include "framework/audio/AudioFilterMeta.h"

#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(CAudioFilterMeta, &Class_CAudioSequencerFilter)

void CAudioFilterMeta::ReadFromXML(const CXmlElement& element)
{
    CAudioSequencerFilter::ReadFromXML(element);
    CClassManager* classes = CClass::GetClassManager();
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("Filter"))
            continue;
        // Elements without an index fall to slot 0, where a later one replaces an earlier one.
        const int index = child->getIntAttribute("index", 0);
        // Tested while still signed: -1 cast to unsigned would ask AddChild for slot 4294967295.
        if (index < 0 || index > MaxChildIndex)
        {
            CLogOutput::Printf("WARNING: %s '%s': Filter index %d is outside 0 to %d, skipped\n",
                               GetClass().GetName().c_str(), GetName().GetString().c_str(), index, MaxChildIndex);
            continue;
        }
        const CString& className = child->getStringAttribute("class", CString::EmptyString);
        if (!classes || !classes->FindClass(className, &Class_CAudioSequencerFilter))
            continue;
        CObjectBase* made = classes->CreateClassFromName(className);
        auto* filter = dynamic_cast<CAudioSequencerFilter*>(made);
        if (!filter)
        {
            // The object may be null here, which delete accepts.
            delete made;
            continue;
        }
        filter->ReadFromXML(*child);
        AddChild(static_cast<unsigned int>(index), filter);
    }
}

void CAudioFilterMeta::WriteToXML(CXmlElement& element, bool full) const
{
    CAudioSequencerFilter::WriteToXML(element, full);
    for (size_t i = 0; i < children.size(); ++i)
    {
        if (!children[i])
            continue;
        auto* slot = new CXmlElement(CString("Filter"));
        // Gaps survive saving: with slots 0 and 3 filled, the numbers 0 and 3 are written, and
        // reading them makes four slots with 1 and 2 empty.
        slot->setAttribute(CString("index"), static_cast<int>(i));
        children[i]->WriteToXML(*slot, full);
        element.addChildElement(slot);
    }
}

CAudioSequencerFilter* CAudioFilterMeta::GetChildByName(const CString& name)
{
    for (const CSmartPointer<CAudioSequencerFilter>& child : children)
    {
        if (!child)
            continue;
        if (child->GetName().GetString() == name)
            return child.Get();
        if (CAudioSequencerFilter* found = child->GetChildByName(name))
            return found;
    }
    return nullptr;
}

void CAudioFilterMeta::AddChild(unsigned int index, CAudioSequencerFilter* filter)
{
    // The list only grows here; slots added below the index start out null.
    if (children.size() < static_cast<size_t>(index) + 1)
        children.resize(static_cast<size_t>(index) + 1);
    children[index] = filter;
}
