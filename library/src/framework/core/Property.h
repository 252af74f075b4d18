#pragma once
// Typed properties: one value of one of seven kinds behind one interface, for values whose kind is chosen by data
// (the game property tree, named property sets, XML "type"/"value" attributes, script arguments). Values move only
// between properties of the same kind; there is no conversion between kinds anywhere.
//
// [SECTION] EPropertyType and its name table
// [SECTION] CProperty
// [SECTION] The value kinds
// [SECTION] CManagedPropertyArray, CManagedPropertyMap

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

#include <map>
#include <vector>

class CObjectBase;
class CResourceObject;

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] EPropertyType and its name table
// ---------------------------------------------------------------------------------------------------------------------

enum EPropertyType
{
    PropertyType_Null = 0,
    PropertyType_String = 1,
    PropertyType_Bool = 2,
    PropertyType_Int = 3,
    PropertyType_Float = 4,
    PropertyType_Vector = 5,
    PropertyType_Object = 6,
    PropertyType_Resource = 7,
};

class CEnumClass_EPropertyType
{
public:
    // "null", "string", "bool", "int", "float", "vector", "object", "resource" for 0-7; the empty text otherwise.
    static CString const& GetString(EPropertyType value);
    // Compares with the names of 0-6 ignoring ASCII case; anything else, "resource" included, gives 7.
    static EPropertyType GetEnumFromString(CString const& text);
    // Each wide character is first cut to its low 8 bits.
    static EPropertyType GetEnumFromString(CWString const& text);
};

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CProperty
// ---------------------------------------------------------------------------------------------------------------------

class CProperty
{
public:
    virtual CProperty& operator=(CProperty const& other)
    {
        SetValue(other);
        return *this;
    }
    virtual ~CProperty() = default;

    // Copies only from a property of the same kind; any other leaves the value as it is.
    virtual void SetValue(CProperty const& other) = 0;
    virtual void SetValue(CString const& text) = 0;
    virtual EPropertyType GetType() const = 0;
    virtual CString const& GetTypeName() const = 0;
    virtual CString ToString() const = 0;
    // All comparisons are false between properties of different kinds.
    virtual bool operator==(CProperty const& other) const = 0;
    virtual bool operator<(CProperty const& other) const { return (void)other, false; }
    virtual bool operator<=(CProperty const& other) const { return (void)other, false; }

    // A new property of the kind holding its initial value, or null for PropertyType_Null and unknown kinds. The
    // caller owns it.
    static CProperty* Create(EPropertyType type);
    // Create of the same kind, then SetValue: the one way properties are copied.
    static CProperty* Clone(CProperty const& other);

protected:
    CProperty() = default;
    CProperty(CProperty const&) = default;
};

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] The value kinds
// ---------------------------------------------------------------------------------------------------------------------

// Each kind is declared through this template so that the copy, the equality test and the kind checks are written
// once; the text forms differ per kind and live in Property.cpp.
template <typename T, EPropertyType Kind>
class CPropertyOfKind : public CProperty
{
public:
    static constexpr EPropertyType StaticType = Kind;

    using CProperty::operator=;
    using CProperty::SetValue;
    void SetValue(CProperty const& other) override
    {
        if (other.GetType() == Kind && &other != this)
            m_Value = static_cast<CPropertyOfKind const&>(other).m_Value;
    }
    EPropertyType GetType() const override { return Kind; }
    CString const& GetTypeName() const override { return CEnumClass_EPropertyType::GetString(Kind); }
    bool operator==(CProperty const& other) const override
    {
        CPropertyOfKind const* same = SameKind(other);
        return same && m_Value == same->m_Value;
    }

    T const& GetValue() const { return m_Value; }
    void Set(T const& value) { m_Value = value; }

protected:
    CPropertyOfKind() = default;
    explicit CPropertyOfKind(T const& value) : m_Value(value) {}

    // The other property when it is of this kind, else null.
    static CPropertyOfKind const* SameKind(CProperty const& other)
    {
        return other.GetType() == Kind ? static_cast<CPropertyOfKind const*>(&other) : nullptr;
    }

    T m_Value{};
};

// The kinds with an order of their own (signed integers, reals with false for NaN).
template <typename T, EPropertyType Kind>
class COrderedPropertyOfKind : public CPropertyOfKind<T, Kind>
{
public:
    bool operator<(CProperty const& other) const override
    {
        auto const* same = this->SameKind(other);
        return same && this->m_Value < same->GetValue();
    }
    bool operator<=(CProperty const& other) const override
    {
        auto const* same = this->SameKind(other);
        return same && this->m_Value <= same->GetValue();
    }

protected:
    using CPropertyOfKind<T, Kind>::CPropertyOfKind;
};

class CProperty_String : public CPropertyOfKind<CString, PropertyType_String>
{
public:
    CProperty_String() = default;
    explicit CProperty_String(CString const& text) : CPropertyOfKind(text) {}
    using CPropertyOfKind::SetValue;
    void SetValue(CString const& text) override { m_Value = text; }
    CString ToString() const override { return m_Value; }
    // Bytes compared as signed values, then the lengths: the CString order.
    bool operator<(CProperty const& other) const override;
    bool operator<=(CProperty const& other) const override;
};

class CProperty_Bool : public CPropertyOfKind<bool, PropertyType_Bool>
{
public:
    CProperty_Bool() = default;
    explicit CProperty_Bool(bool value) : CPropertyOfKind(value) {}
    using CPropertyOfKind::SetValue;
    // True for "true" in any case or exactly "1"; false for every other text.
    void SetValue(CString const& text) override;
    CString ToString() const override;
};

class CProperty_Int : public COrderedPropertyOfKind<int, PropertyType_Int>
{
public:
    CProperty_Int() = default;
    explicit CProperty_Int(int value) : COrderedPropertyOfKind(value) {}
    using CPropertyOfKind::SetValue;
    // As sscanf "%d"; text without a number leaves the value.
    void SetValue(CString const& text) override;
    CString ToString() const override;
};

class CProperty_Float : public COrderedPropertyOfKind<float, PropertyType_Float>
{
public:
    CProperty_Float() = default;
    explicit CProperty_Float(float value) : COrderedPropertyOfKind(value) {}
    using CPropertyOfKind::SetValue;
    // As sscanf "%f"; text without a number leaves the value.
    void SetValue(CString const& text) override;
    // "%.3f".
    CString ToString() const override;
};

class CProperty_Vector : public CPropertyOfKind<C3DVector, PropertyType_Vector>
{
public:
    CProperty_Vector() = default;
    explicit CProperty_Vector(C3DVector const& value) : CPropertyOfKind(value) {}
    using CPropertyOfKind::SetValue;
    // Vectors travel as x, y, z attributes, never as one text: a text leaves the value.
    void SetValue(CString const& text) override { (void)text; }
    // "( %.5f, %.5f, %.5f )".
    CString ToString() const override;
    // Each component within 0.0001 (strictly).
    bool operator==(CProperty const& other) const override;
};

// A reference to an object that does not keep it alive: it reads as none once the object is gone. Its id is always
// -1 and it never waits for a level's reference fix-up.
class CProperty_ObjectReference : public CProperty
{
public:
    static constexpr EPropertyType StaticType = PropertyType_Object;

    explicit CProperty_ObjectReference(CObjectBase* object = nullptr);
    // A copy would enter the pending fix-up set; properties copy through Create and SetValue only.
    CProperty_ObjectReference(CProperty_ObjectReference const&) = delete;
    ~CProperty_ObjectReference() override;

    using CProperty::operator=;
    void SetValue(CProperty const& other) override;
    // Objects travel as reference attributes, never as one text: a text leaves the reference.
    void SetValue(CString const& text) override { (void)text; }
    EPropertyType GetType() const override { return PropertyType_Object; }
    CString const& GetTypeName() const override { return CEnumClass_EPropertyType::GetString(PropertyType_Object); }
    // The object's name ("door_3"), or the empty text.
    CString ToString() const override;
    // The same object; two empty references are equal.
    bool operator==(CProperty const& other) const override;

    CObjectBase* GetObject() const { return Object.Get(); }
    void SetObject(CObjectBase* object);

private:
    CSerializableSmartPointer<CObjectBase> Object;
};

// A resource, kept alive while the property holds it.
class CProperty_Resource : public CProperty
{
public:
    static constexpr EPropertyType StaticType = PropertyType_Resource;

    CProperty_Resource();
    CProperty_Resource(CProperty_Resource const&) = delete;
    ~CProperty_Resource() override;

    using CProperty::operator=;
    void SetValue(CProperty const& other) override;
    // The text is a file path: the property then holds what the resource manager gives for it (reloading allowed),
    // or none.
    void SetValue(CString const& text) override;
    EPropertyType GetType() const override { return PropertyType_Resource; }
    CString const& GetTypeName() const override { return CEnumClass_EPropertyType::GetString(PropertyType_Resource); }
    // The resource's file relative to the working folder, or the empty text.
    CString ToString() const override;
    // The same resource.
    bool operator==(CProperty const& other) const override;

    CResourceObject* GetResource() const { return Resource.Get(); }
    void SetResource(CResourceObject* resource);

private:
    CSmartPointer<CResourceObject> Resource;
};

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CManagedPropertyArray, CManagedPropertyMap
// ---------------------------------------------------------------------------------------------------------------------

// The arguments of a script call, in order. Owns every property in it, however it was appended; null entries are
// allowed.
class CManagedPropertyArray : public std::vector<CProperty*>
{
public:
    CManagedPropertyArray() = default;
    CManagedPropertyArray(CManagedPropertyArray const&) = delete;
    CManagedPropertyArray& operator=(CManagedPropertyArray const&) = delete;
    ~CManagedPropertyArray();

    void AddString(CString const& text);
    void AddInt(int value);
    void AddObject(CObjectBase* object);
};

// Named properties, each owned by the map (null entries allowed). Iteration follows the key's order.
template <typename Key>
class CManagedPropertyMap
{
public:
    typedef std::map<Key, CProperty*> CMap;
    typedef typename CMap::const_iterator const_iterator;

    CManagedPropertyMap() = default;
    CManagedPropertyMap(CManagedPropertyMap const&) = delete;
    CManagedPropertyMap& operator=(CManagedPropertyMap const&) = delete;
    ~CManagedPropertyMap() { Clear(); }

    // A held property of value's kind takes the value and stays the same object; otherwise the held one is deleted
    // and the entry becomes a copy of value, or null when value is null. Returns what the entry now holds.
    CProperty* SetProperty(Key const& name, CProperty const* value)
    {
        auto found = m_Map.find(name);
        if (found != m_Map.end() && found->second && value && found->second->GetType() == value->GetType())
        {
            found->second->SetValue(*value);
            return found->second;
        }
        CProperty* copy = value ? CProperty::Clone(*value) : nullptr;
        if (found == m_Map.end())
        {
            m_Map.emplace(name, copy);
            return copy;
        }
        delete found->second;
        found->second = copy;
        return copy;
    }
    // The held property, or null when the name is missing or holds none.
    CProperty* GetProperty(Key const& name) const
    {
        auto found = m_Map.find(name);
        return found == m_Map.end() ? nullptr : found->second;
    }
    bool HasProperty(Key const& name) const { return m_Map.count(name) != 0; }
    void RemoveProperty(Key const& name)
    {
        auto found = m_Map.find(name);
        if (found == m_Map.end())
            return;
        delete found->second;
        m_Map.erase(found);
    }
    void Clear()
    {
        for (auto& entry : m_Map)
            delete entry.second;
        m_Map.clear();
    }

    const_iterator begin() const { return m_Map.begin(); }
    const_iterator end() const { return m_Map.end(); }
    size_t size() const { return m_Map.size(); }
    bool empty() const { return m_Map.empty(); }

private:
    CMap m_Map;
};
