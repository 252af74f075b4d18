#pragma once
// Shared objects and the pointers that refer to them.
//
// [SECTION] CListeningPointerBase, CSharedObject
// [SECTION] CListeningPointer<T>
// [SECTION] CSmartPointer<T>, CWeakPointer<T>
// [SECTION] CSerializableSmartPointer<T>
//
// An object keeps the list of smart pointers and the list of weak pointers that hold it, with the number of each. The
// smart pointers are its owners; when the last one lets go the object is deleted, and when it dies for any reason
// every registered pointer is set to null. A pointer remembers where it is listed, so registering and letting go
// never scan a list. One pointer object belongs to one thread at a time; different pointers to the same object may
// live on different threads.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/threads/FlagLock.h"

#include <set>
#include <type_traits>
#include <vector>

// [SECTION] CListeningPointerBase, CSharedObject

class CListeningPointerBase
{
public:
    virtual ~CListeningPointerBase() = default;
    // Called only by a dying object: forgets the address without touching any list.
    virtual void Reset() = 0;

protected:
    friend class CSharedObject;
    // Where the last registration put this pointer in its object's list; checked before it is trusted.
    unsigned int ListSlot = 0;
};

class CSharedObject
{
public:
    CSharedObject() = default;
    // A copy starts with no listeners and its own lock; pointers stay with the object they were given.
    CSharedObject(const CSharedObject&) {}
    CSharedObject& operator=(const CSharedObject&) { return *this; }
    virtual ~CSharedObject();

    // Called by the pointer templates. Registration is const because pointers to const objects register too.
    void AddSmartListener(CListeningPointerBase& pointer) const;
    // Deletes the object when no other smart pointer holds it.
    void RemoveSmartListener(CListeningPointerBase& pointer) const { RemoveSmartListener(pointer, pointer.ListSlot); }
    void AddWeakListener(CListeningPointerBase& pointer) const;
    void RemoveWeakListener(CListeningPointerBase& pointer) const { RemoveWeakListener(pointer, pointer.ListSlot); }
    // The same with the slot the pointer had in this object's list, for a pointer registered elsewhere since.
    void RemoveSmartListener(CListeningPointerBase& pointer, unsigned int slot) const;
    void RemoveWeakListener(CListeningPointerBase& pointer, unsigned int slot) const;
    // Nulls every registered pointer and empties both lists; the caller holds the object lock.
    void ResetListeners() const;
    // For an object being destroyed outright (not by its last owner): its owners let go of it without deleting it, so
    // an owner released while it is destroyed (a script closing lets go of what it owned) cannot delete it a second
    // time. Weak pointers still see it until it is gone.
    void ReleaseOwners() const;
    // Whether any smart pointer holds the object.
    bool HasOwners() const;
    // Whether exactly one smart pointer and no weak pointer hold it: its holder may make it over for another use.
    bool HasSoleOwner() const;

protected:
    // A lock under which other threads read weak pointers to this object (a registry of them): the last owner's
    // release holds it while the pointers are nulled and the object deleted, so such a reader never sees it half gone.
    virtual CThreadCriticalSection* GetReleaseGuard() const { return nullptr; }

private:
    // A list of registered pointers. A removal leaves a null hole, which the next registration fills, the lowest
    // first; the count and the lowest-hole bound spare the scans.
    struct CListenerList
    {
        std::vector<CListeningPointerBase*> Entries;
        // Non-null entries.
        unsigned int Count = 0;
        // No hole below this index.
        unsigned int FirstHole = 0;

        void Add(CListeningPointerBase& pointer);
        // Whether the pointer was listed.
        bool Remove(CListeningPointerBase& pointer, unsigned int slot);
        void ResetAll();
    };

    mutable CListenerList SmartListeners;
    mutable CListenerList WeakListeners;
    mutable CFlagLock ObjectLock;
};

// Reports an access through a null pointer ("Assert!"); the caller goes on with the null address.
void ReportNullSharedObjectAccess();

// [SECTION] CListeningPointer<T>

template <class T>
class CListeningPointer : public CListeningPointerBase
{
public:
    T* operator->() const
    {
        if (!Object)
            ReportNullSharedObjectAccess();
        return Object;
    }
    T& operator*() const
    {
        if (!Object)
            ReportNullSharedObjectAccess();
        return *Object;
    }

    // The held address without the null check, for tests, comparisons and conversions.
    T* Get() const { return Object; }
    operator T*() const { return Object; }

    void Reset() override { Object = nullptr; }

protected:
    CListeningPointer() = default;
    explicit CListeningPointer(T* object) : Object(object) {}
    CListeningPointer(const CListeningPointer&) = delete;
    CListeningPointer& operator=(const CListeningPointer&) = delete;

    static const CSharedObject* Shared(T* object) { return object; }

    T* Object = nullptr;
};

// [SECTION] CSmartPointer<T>, CWeakPointer<T>

namespace SharedObjectDetail
{
// The two listener lists differ only in the registration calls.
struct SmartList
{
    static void Add(const CSharedObject& object, CListeningPointerBase& pointer) { object.AddSmartListener(pointer); }
    static void Remove(const CSharedObject& object, CListeningPointerBase& pointer, unsigned int slot)
    {
        object.RemoveSmartListener(pointer, slot);
    }
};
struct WeakList
{
    static void Add(const CSharedObject& object, CListeningPointerBase& pointer) { object.AddWeakListener(pointer); }
    static void Remove(const CSharedObject& object, CListeningPointerBase& pointer, unsigned int slot)
    {
        object.RemoveWeakListener(pointer, slot);
    }
};

template <class T, class List>
class CRegisteredPointer : public CListeningPointer<T>
{
protected:
    using Base = CListeningPointer<T>;

    CRegisteredPointer() = default;
    explicit CRegisteredPointer(T* object) : Base(object)
    {
        if (object)
            List::Add(*Base::Shared(object), *this);
    }
    ~CRegisteredPointer() override
    {
        if (this->Object)
            List::Remove(*Base::Shared(this->Object), *this, this->ListSlot);
    }

    // The new object is held before the old one is let go, so releasing the old one cannot delete the new one
    // through its last other owner. Nothing of this pointer is touched after the release: it may have deleted the
    // object that contains the pointer.
    void Assign(T* object)
    {
        T* old = this->Object;
        if (object == old)
            return;
        // Registering with the new object moves the slot: the old one is passed on.
        unsigned int oldSlot = this->ListSlot;
        this->Object = object;
        if (object)
            List::Add(*Base::Shared(object), *this);
        if (old)
            List::Remove(*Base::Shared(old), *this, oldSlot);
    }
};

template <class From, class To>
using EnableIfConvertible = std::enable_if_t<std::is_convertible_v<From*, To*>>;
} // namespace SharedObjectDetail

template <class T>
class CSmartPointer : public SharedObjectDetail::CRegisteredPointer<T, SharedObjectDetail::SmartList>
{
    using Base = SharedObjectDetail::CRegisteredPointer<T, SharedObjectDetail::SmartList>;

public:
    CSmartPointer() = default;
    CSmartPointer(T* object) : Base(object) {}
    CSmartPointer(const CSmartPointer& other) : Base(other.Get()) {}
    template <class U, class = SharedObjectDetail::EnableIfConvertible<U, T>>
    CSmartPointer(const CListeningPointer<U>& other) : Base(other.Get())
    {
    }

    CSmartPointer& operator=(T* object)
    {
        this->Assign(object);
        return *this;
    }
    CSmartPointer& operator=(const CSmartPointer& other)
    {
        this->Assign(other.Get());
        return *this;
    }
};

template <class T>
class CWeakPointer : public SharedObjectDetail::CRegisteredPointer<T, SharedObjectDetail::WeakList>
{
    using Base = SharedObjectDetail::CRegisteredPointer<T, SharedObjectDetail::WeakList>;

public:
    CWeakPointer() = default;
    CWeakPointer(T* object) : Base(object) {}
    CWeakPointer(const CWeakPointer& other) : Base(other.Get()) {}
    template <class U, class = SharedObjectDetail::EnableIfConvertible<U, T>>
    CWeakPointer(const CListeningPointer<U>& other) : Base(other.Get())
    {
    }

    CWeakPointer& operator=(T* object)
    {
        this->Assign(object);
        return *this;
    }
    CWeakPointer& operator=(const CWeakPointer& other)
    {
        this->Assign(other.Get());
        return *this;
    }
};

// [SECTION] CSerializableSmartPointer<T>

// A weak pointer that also carries the id under which its object is stored in a level file. References read as ids
// wait in their type's pending set until the level reader resolves them. The set belongs to the thread: fix-ups
// belong to the read that made them, and levels and templates are read on the loader thread too.
template <class T>
class CSerializableSmartPointer : public CWeakPointer<T>
{
public:
    using CPendingFixupList = std::set<CSerializableSmartPointer<T>*>;

    CSerializableSmartPointer() = default;
    CSerializableSmartPointer(T* object) : CWeakPointer<T>(object) {}
    CSerializableSmartPointer(const CSerializableSmartPointer& other) : CWeakPointer<T>(other), ObjectId(other.ObjectId)
    {
        SetPendingFixup(true);
    }
    ~CSerializableSmartPointer() override
    {
        if (CPendingFixupList* pending = ThreadPendingList())
            pending->erase(this);
        ObjectId = -1;
    }

    CSerializableSmartPointer& operator=(const CSerializableSmartPointer& other)
    {
        if (this->Get() != other.Get())
            CWeakPointer<T>::operator=(other);
        ObjectId = other.ObjectId;
        if (ObjectId != -1)
            SetPendingFixup(true);
        return *this;
    }

    // true: joins the calling thread's pending set (once); false: leaves it and forgets the id.
    void SetPendingFixup(bool pending)
    {
        if (pending)
        {
            GetPendingFixupList().insert(this);
            return;
        }
        if (CPendingFixupList* list = ThreadPendingList())
            list->erase(this);
        ObjectId = -1;
    }

    // The calling thread's pending set.
    static CPendingFixupList& GetPendingFixupList()
    {
        CPendingFixupList*& list = ThreadPendingList();
        if (!list)
        {
            list = new CPendingFixupList();
            ThreadPendingListOwner();
        }
        return *list;
    }

    int GetObjectId() const { return ObjectId; }
    // Only stores the id; a reader that creates a reference from an id also calls SetPendingFixup(true).
    void SetObjectId(int id) { ObjectId = id; }
    // Whether a reference was given at all: an id or an object.
    bool IsSet() const { return ObjectId != -1 || this->Get() != nullptr; }

private:
    // A plain pointer lives as long as its thread, so a pointer that goes after the thread's set (a static one at
    // exit) finds null instead of a destroyed set.
    static CPendingFixupList*& ThreadPendingList()
    {
        static thread_local CPendingFixupList* list = nullptr;
        return list;
    }
    struct CPendingListOwner
    {
        ~CPendingListOwner()
        {
            delete ThreadPendingList();
            ThreadPendingList() = nullptr;
        }
    };
    static void ThreadPendingListOwner() { static thread_local CPendingListOwner owner; }

    int ObjectId = -1;
};
