#pragma once
// Run-time class records: every class that data can create by name has one, registered by name with the class
// manager at static initialisation, or, for a subsystem that registers its classes in an order of its own, by that
// subsystem's explicit start-up step.

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"

#include <atomic>
#include <type_traits>
#include <typeinfo>
#include <vector>

class CClassManager;
class CObjectBase;

// What the class macros tell a record about its own C++ type: the type, and the class that declares the nearest
// Update(float) it has (null when it has none, or more than one). An object of exactly that type whose Update is its
// base's own has nothing to do each frame, so the world need not call it.
struct SClassType
{
    const std::type_info* Type = nullptr;
    const std::type_info* UpdateDeclarer = nullptr;
};

namespace ClassTypeDetail
{
template <class M>
struct MemberOf
{
    using Type = void;
};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)>
{
    using Type = C;
};
template <class T, class = void>
struct UpdateDeclarer
{
    static const std::type_info* Get() { return nullptr; }
};
template <class T>
struct UpdateDeclarer<T, std::void_t<decltype(&T::Update)>>
{
    static const std::type_info* Get() { return &typeid(typename MemberOf<decltype(&T::Update)>::Type); }
};
} // namespace ClassTypeDetail

template <class T>
SClassType ClassTypeOf()
{
    return SClassType{&typeid(T), ClassTypeDetail::UpdateDeclarer<T>::Get()};
}

class CClass
{
public:
    typedef CObjectBase* (*FactoryFunction)();

    // Registers the record by name and puts it at the head of the static class list.
    CClass(const CString& name, FactoryFunction factory, const CClass* parent, const SClassType& type = SClassType());
    // A record the registry learns of only when Register is called: the address and GetClass work from the start,
    // creating by name only after the start-up step that registers it.
    enum ERegisteredByStep
    {
        RegisteredByStep
    };
    CClass(const CString& name, FactoryFunction factory, const CClass* parent, ERegisteredByStep,
           const SClassType& type = SClassType());
    ~CClass();

    CClass(const CClass&) = delete;
    CClass& operator=(const CClass&) = delete;

    // The registry, created on first use; registration works from any file's static initialiser.
    static CClassManager* GetClassManager();

    // Registers the record by name and puts it at the head of the static class list; a record registered already
    // is left as it is, so a start-up step may run more than once.
    void Register();
    bool IsRegistered() const { return Registered; }

    // True for this record and for every registered ancestor.
    bool IsA(const CClass& other) const;
    // Appends the parent, its parent and so on, nearest first.
    void GetBaseClasses(std::vector<const CClass*>& out) const;
    // The class name with the next instance number: 'CWorldObject_0', 'CWorldObject_1', ...
    CIndexedString GetUniqueObjectName();

    const CString& GetName() const { return Name; }
    FactoryFunction GetFactory() const { return Factory; }
    const CClass* GetParent() const { return Parent; }
    CClass* GetNext() const { return Next; }
    int GetInstanceCounter() const { return InstanceCounter.load(); }
    void SetInstanceCounter(int counter) { InstanceCounter.store(counter); }
    // Moves the counter up to the value unless it is there already.
    void RaiseInstanceCounter(int atLeast);
    // True only when the record knows the object's dynamic type to be its own and that type's nearest Update(float)
    // is the one declared by base: an unrecorded subclass may have an Update of its own.
    bool InheritsUpdateFrom(const std::type_info& dynamicType, const std::type_info& base) const
    {
        return Type.Type && *Type.Type == dynamicType && Type.UpdateDeclarer && *Type.UpdateDeclarer == base;
    }

    static CClassManager* ClassManager;

private:
    FactoryFunction Factory;
    CString Name;
    // Objects are created by name on the loader thread too.
    std::atomic<int> InstanceCounter{0};
    const CClass* Parent;
    CClass* Next;
    SClassType Type;
    bool Registered = false;
};

// Head of every record ever built, newest first.
extern CClass* GStaticClassList;

// One line beside a class makes it creatable by name. Inside the class body:
//   DECLARE_OBJECT_CLASS()
// and in its source file, naming the registered parent's record (or nullptr for a root):
//   IMPLEMENT_OBJECT_CLASS(CWorldObject, &Class_CObjectBase)
//   IMPLEMENT_ABSTRACT_OBJECT_CLASS(CGameComponent, &Class_CObjectBase)   // the factory yields null
// Other files reach the record through DECLARE_OBJECT_CLASS_RECORD(CWorldObject) at namespace scope.
#define DECLARE_OBJECT_CLASS()                                                                                         \
    const CClass& GetClass() const override;                                                                           \
    CClass& GetClass() override;

#define DECLARE_OBJECT_CLASS_RECORD(Name)                                                                              \
    extern CClass Class_##Name;                                                                                        \
    CObjectBase* CreateClass_##Name();

#define IMPLEMENT_OBJECT_CLASS_RECORD(Name, ParentRecord, FactoryBody)                                                 \
    CObjectBase* CreateClass_##Name() { FactoryBody }                                                                  \
    CClass Class_##Name(#Name, CreateClass_##Name, ParentRecord, ClassTypeOf<Name>());                                 \
    const CClass& Name::GetClass() const { return Class_##Name; }                                                      \
    CClass& Name::GetClass() { return Class_##Name; }

#define IMPLEMENT_OBJECT_CLASS(Name, ParentRecord)                                                                     \
    IMPLEMENT_OBJECT_CLASS_RECORD(Name, ParentRecord, return new Name(Class_##Name.GetUniqueObjectName());)

#define IMPLEMENT_ABSTRACT_OBJECT_CLASS(Name, ParentRecord) IMPLEMENT_OBJECT_CLASS_RECORD(Name, ParentRecord, return nullptr;)

// The same for a class that its subsystem's start-up step registers (for the UI, UIRegisterClasses): the record is
// built here, registered only by the step.
#define IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(Name, ParentRecord, FactoryBody)                                        \
    CObjectBase* CreateClass_##Name() { FactoryBody }                                                                  \
    CClass Class_##Name(#Name, CreateClass_##Name, ParentRecord, CClass::RegisteredByStep, ClassTypeOf<Name>());       \
    const CClass& Name::GetClass() const { return Class_##Name; }                                                      \
    CClass& Name::GetClass() { return Class_##Name; }

#define IMPLEMENT_STEP_REGISTERED_CLASS(Name, ParentRecord)                                                            \
    IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(Name, ParentRecord, return new Name(Class_##Name.GetUniqueObjectName());)
