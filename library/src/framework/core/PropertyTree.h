#pragma once
// The game's shared blackboard: a tree of named nodes, each of which may hold one typed property, addressed by dotted
// paths ("settings.graphics.quality"). Parts of it are saved to and loaded from the settings file, the tree as nested
// "Property" elements, optionally XOR-scrambled.
//
// Threads: every tree operation holds the tree's (recursive) lock, values are changed in place under it, and a
// property that a settings file replaces by one of another kind is kept until the tree goes: a pointer handed out by
// GetProperty stays valid for the tree's life (it then no longer shows the tree's value). Any thread but the one that
// changes the tree (the main thread) reads a held property under GetLock(), or takes a copy with CopyProperty.
//
// [SECTION] CPropertyTreeNode
// [SECTION] CPropertyTree

#include "framework/core/BaseString.h"
#include "framework/core/Property.h"
#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"

#include <map>
#include <memory>
#include <vector>

class CCryptoEncoder;
class CFile;
class CXmlElement;

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CPropertyTreeNode
// ---------------------------------------------------------------------------------------------------------------------

class CPropertyTreeNode
{
public:
    // Takes ownership of the property (may be null).
    CPropertyTreeNode(CString const& name, CProperty* property);
    CPropertyTreeNode(CPropertyTreeNode const&) = delete;
    CPropertyTreeNode& operator=(CPropertyTreeNode const&) = delete;
    // Deletes the property and every child.
    virtual ~CPropertyTreeNode();

    // Sets "name", then the property's "type" and value attributes, then one "Property" child per child node in name
    // order, leaving out the subtrees the filter path does not lead through.
    virtual void WriteToXML(CXmlElement& element, std::vector<CString> const& filter) const;
    // Merges: a property of the same type name keeps its object and takes the value, one of another type is replaced,
    // and children are found or created by name. What the element does not mention stays.
    virtual void ReadFromXML(CXmlElement const& element);

    CString const& GetName() const { return Name; }
    CProperty* GetProperty() const { return Property; }
    CPropertyTreeNode* GetParent() const { return Parent; }
    std::map<CString, CPropertyTreeNode*> const& GetChildren() const { return Children; }

    CPropertyTreeNode* GetChild(CString const& name) const;
    // The node reached by path[start], path[start + 1], ...; null when a name is missing or nothing is left to walk.
    CPropertyTreeNode* GetChild(std::vector<CString> const& path, unsigned int start) const;
    // Adopts the child unless one of its name exists (then the caller keeps it).
    void AddChild(CPropertyTreeNode& child);
    // Unlinks the child without deleting it.
    void RemoveChild(CPropertyTreeNode& child);

    // Assigns to the held property (same kind only) or, with none held, stores a copy. Returns the held property.
    CProperty* SetPropertyByValue(CProperty const& value);
    // Walks path[start] onwards creating missing nodes and sets the last one's property; start equal to the path's
    // length sets this node's own. Null when start is beyond the path.
    CProperty* SetProperty(std::vector<CString> const& path, CProperty const& value, unsigned int start);
    // Takes ownership of the property; the one held before stays allocated until the node goes, so a pointer to it
    // that was handed out stays readable.
    void SetProperty(CProperty* property);

    // Appends the names from the topmost ancestor down to this node, stopping below the first node named "root".
    void GetPath(std::vector<CString>& path) const;
    // True when path and filter differ at some position below both lengths; an empty filter filters nothing.
    static bool IsPathFiltered(std::vector<CString> const& path, std::vector<CString> const& filter);

private:
    CString Name;
    CProperty* Property;
    std::map<CString, CPropertyTreeNode*> Children;
    CPropertyTreeNode* Parent;
    std::vector<CProperty*> Replaced;
};

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CPropertyTree
// ---------------------------------------------------------------------------------------------------------------------

class CPropertyTree
{
public:
    // The key of the scrambled settings file.
    static char const* const EncodingKey;
    // The settings file's encoder: XOR with EncodingKey when encoded, none otherwise.
    static CCryptoEncoder SettingsEncoder(bool encoded);

    CPropertyTree();
    CPropertyTree(CPropertyTree const&) = delete;
    CPropertyTree& operator=(CPropertyTree const&) = delete;
    virtual ~CPropertyTree();

    // Splits a dotted path: "." separates, empty components vanish ("a..b" is a, b), double quotes keep dots.
    static std::vector<CString> SplitPath(CString const& path);

    // Stores a copy of value at the path, creating missing nodes. A node holding another kind keeps its property,
    // which is returned unchanged.
    CProperty* SetProperty(CString const& path, CProperty const& value);
    CProperty* SetProperty(std::vector<CString> const& path, CProperty const& value);
    // The property at the path; null when missing, for the empty path, or when type is not PropertyType_Null and
    // differs. The tree keeps ownership.
    CProperty* GetProperty(CString const& path, EPropertyType type) const;
    CProperty* GetProperty(std::vector<CString> const& path, EPropertyType type) const;
    // A copy of the property at the path, taken under the lock, for another thread; null as for GetProperty.
    std::unique_ptr<CProperty> CopyProperty(CString const& path, EPropertyType type) const;
    CPropertyTreeNode* GetPropertyNode(CString const& path) const;
    CPropertyTreeNode* GetPropertyNode(std::vector<CString> const& path) const;

    // The property of class T at the path; with create, one holding T's initial value is made when there is none.
    // Null when the path holds another kind: a property is never handed out as a class it is not. The path is walked
    // in place: widgets look theirs up every frame until it holds their kind.
    template <class T>
    T* GetProperty(CString const& path, bool create)
    {
        CThreadCriticalSection::CScopedLock lock(Lock);
        CProperty* property = GetProperty(path, T::StaticType);
        if (!property && create)
            property = SetProperty(path, T());
        return property && property->GetType() == T::StaticType ? static_cast<T*>(property) : nullptr;
    }

    virtual void WriteToXML(CXmlElement& element, std::vector<CString> const& filter) const;
    // Reads a "Property" element into the root; any other element is ignored.
    virtual void ReadFromXML(CXmlElement const& element);
    // A new "Property" element holding the tree as the filter leaves it; the caller owns it.
    CXmlElement* CreateObjectXMLElement(std::vector<CString> const& filter) const;

    // The settings file. With encoded, the whole text is XOR-scrambled with EncodingKey. A missing or unreadable
    // file reads nothing (the XML reader reports its own errors); a file that cannot be opened is not written.
    void ReadFromFile(CFile const& file, bool encoded);
    void WriteToFile(CFile const& file, std::vector<CString> const& filter, bool encoded) const;

    CPropertyTreeNode& GetRoot() const { return *Root; }
    // Held by any thread other than the main thread while it uses a property it looked up.
    CThreadCriticalSection& GetLock() const { return Lock; }

private:
    CPropertyTreeNode* Root;
    mutable CThreadCriticalSection Lock;
};
