#pragma once
// A filter that owns numbered child filters (slots may be empty). Its XML form holds each child in a "Filter" element
// whose "index" names the slot and which the child reads itself from:
//   <object class="CAudioFilterChain" name="root">
//     <Filter index="0" class="CAudioSequenceFilter_MidiInput" name="keyboard"/>
//     <Filter index="1" class="CAudioSequencerFilter_TestTriggerSound" name="piano"/>
//   </object>
// A graph cannot name this class itself; its Process does nothing.

#include "framework/audio/AudioSequencerFilter.h"

class CAudioFilterMeta : public CAudioSequencerFilter
{
public:
    DECLARE_OBJECT_CLASS()

    // The highest slot a file may name: the index is a claim of the file, and every slot up to it is made.
    static constexpr int MaxChildIndex = 255;

    explicit CAudioFilterMeta(const CIndexedString& name) : CAudioSequencerFilter(name) {}

    // "Filter" children whose class is not a filter class, or whose index lies outside 0 to MaxChildIndex (logged),
    // add nothing.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Each filled slot in order: the child's own name, then its descendants, before later slots. This filter's own
    // name is never compared.
    CAudioSequencerFilter* GetChildByName(const CString& name) override;

    // Grows the list to index + 1 when needed and takes the filter over; a filter held in that slot is destroyed.
    virtual void AddChild(unsigned int index, CAudioSequencerFilter* filter);
    unsigned int GetNumChildren() const { return static_cast<unsigned int>(children.size()); }
    // Null out of range or for an empty slot.
    CAudioSequencerFilter* GetChild(unsigned int index) const
    {
        return index < children.size() ? children[index].Get() : nullptr;
    }

protected:
    std::vector<CSmartPointer<CAudioSequencerFilter> > children;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioFilterMeta)
