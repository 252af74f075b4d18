#pragma once
// Base of every named object with a run-time class record. Every live object is listed in one process-wide list.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/Class.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"

class CObjectBase : public CSharedObject
{
public:
    // Links the object in at the head of the global object list.
    explicit CObjectBase(const CIndexedString& name);
    // A copy takes the name and handle and links itself in as a new object.
    CObjectBase(const CObjectBase& other);
    // Keeps the object's own place in the list.
    CObjectBase& operator=(const CObjectBase& other);
    // Unlinks the object from the global object list.
    ~CObjectBase() override;

    virtual const CClass& GetClass() const;
    virtual CClass& GetClass();

    const CIndexedString& GetName() const { return Name; }
    void SetName(const CIndexedString& name) { Name = name; }
    // -1 until the network game component registers the object.
    int& GetNetworkHandle() const { return NetworkHandle; }

    // The next older object of the global object list.
    CObjectBase* GetNextObject() const { return NextObject; }

    // Newest first; walk it under GlobalObjectListCriticalSection.
    static CObjectBase* GlobalObjectList;

private:
    void LinkIntoGlobalList();

    mutable int NetworkHandle = -1;
    CIndexedString Name;
    unsigned char Flags = 0;
    CObjectBase* NextObject = nullptr;
    CObjectBase* PreviousObject = nullptr;
};

// Guards the global object list; built before the ordinary static initialisers, so objects made while they run can
// link themselves in.
extern CThreadCriticalSection GlobalObjectListCriticalSection;

DECLARE_OBJECT_CLASS_RECORD(CObjectBase)
