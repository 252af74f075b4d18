#pragma once
// Messages between the objects of a level. A sender creates one by class name, fills it, hands it to a world object's
// HandleMessage (which offers it to each component) and destroys it afterwards or keeps it for the next send.

#include "framework/core/BaseString.h"
#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"

class CMessageBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMessageBase(const CIndexedString& name) : CObjectBase(name) {}

    // Only "target_component": neither the name nor a template is read from the sender's element.
    void ReadFromXML(const CXmlElement& element) override;
    // Only "target_component", also when empty.
    void WriteToXML(CXmlElement& element, bool full) const override;

    // The object the message is sent on behalf of.
    CWeakPointer<CObjectBase> Sender;
    // The one component meant to act on the message; empty means any.
    CString TargetComponent;
};

DECLARE_OBJECT_CLASS_RECORD(CMessageBase)
