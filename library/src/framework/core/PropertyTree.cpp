/*
 * Stores, finds and copies typed properties in a tree of named nodes, and carries that tree to and
 * from XML elements and settings files. The tree takes its lock and then hands the work to the
 * nodes, which take no lock themselves. Locked methods call one another, as CopyProperty does
 * GetProperty and that GetPropertyNode, so the lock has to be recursive. Files pass through an
 * element: reading parses first and then merges into the root, writing builds the element first
 * and then saves it.
 */
#include "framework/core/PropertyTree.h"

#include "framework/io/Crypto.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

// [SECTION] CPropertyTreeNode
// [SECTION] CPropertyTree

namespace
{
typedef CThreadCriticalSection::CScopedLock CLock;

CString const PropertyTag("Property");
CString const PathSeparator(".");
} // namespace

// Reading and writing share this encoder: XOR with the same key undoes itself, so the decode
// routine also scrambles.
CCryptoEncoder CPropertyTree::SettingsEncoder(bool encoded)
{
    return encoded ? CCryptoEncoder(CString(CPropertyTree::EncodingKey), &CCrypto::XORDecode) : CCryptoEncoder();
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CPropertyTreeNode
// ---------------------------------------------------------------------------------------------------------------------

CPropertyTreeNode::CPropertyTreeNode(CString const& name, CProperty* property)
    : Name(name), Property(property), Parent(nullptr)
{
}

// Deletes the whole subtree but does not unlink the node from its parent. A node still listed in a
// parent must go through RemoveChild before it is deleted on its own, or the parent would delete
// it again.
CPropertyTreeNode::~CPropertyTreeNode()
{
    delete Property;
    for (CProperty* replaced : Replaced)
        delete replaced;
    for (auto& child : Children)
        delete child.second;
}

CPropertyTreeNode* CPropertyTreeNode::GetChild(CString const& name) const
{
    auto found = Children.find(name);
    return found == Children.end() ? nullptr : found->second;
}

CPropertyTreeNode* CPropertyTreeNode::GetChild(std::vector<CString> const& path, unsigned int start) const
{
    // Nothing left to walk gives null, not this node, whereas SetProperty with the same arguments
    // would write this node's own property when start equals the length.
    if (start >= path.size())
        return nullptr;
    CPropertyTreeNode const* node = this;
    for (size_t i = start; node && i < path.size(); ++i)
        node = node->GetChild(path[i]);
    return const_cast<CPropertyTreeNode*>(node);
}

void CPropertyTreeNode::AddChild(CPropertyTreeNode& child)
{
    // emplace leaves an existing entry alone, so Parent changes only when the child really went
    // in; a refused child stays with the caller.
    if (Children.emplace(child.Name, &child).second)
        child.Parent = this;
}

void CPropertyTreeNode::RemoveChild(CPropertyTreeNode& child)
{
    // The entry is found by name, not by address, so the child must be one of this node's own;
    // another node's child of the same name would unlink the wrong one.
    Children.erase(child.Name);
    child.Parent = nullptr;
}

CProperty* CPropertyTreeNode::SetPropertyByValue(CProperty const& value)
{
    // Assignment ends in the held property's SetValue, so its address stays the same and a value
    // of another kind changes nothing. A caller that must know whether the value was taken has to
    // compare the kinds.
    if (Property)
        *Property = value;
    else
        Property = CProperty::Clone(value);
    return Property;
}

CProperty* CPropertyTreeNode::SetProperty(std::vector<CString> const& path, CProperty const& value,
                                          unsigned int start)
{
    if (start > path.size())
        return nullptr;
    CPropertyTreeNode* node = this;
    for (size_t i = start; i < path.size(); ++i)
    {
        CPropertyTreeNode* child = node->GetChild(path[i]);
        if (!child)
        {
            // Nodes made on the way hold no property: setting {"a", "b"} in an empty tree leaves
            // "a" without one and puts the copy in "b". AddChild cannot refuse here, since the
            // look-up just missed that name.
            child = new CPropertyTreeNode(path[i], nullptr);
            node->AddChild(*child);
        }
        node = child;
    }
    return node->SetPropertyByValue(value);
}

// Null is accepted and leaves the node without a property. Passing the held property again must
// not queue it in Replaced, because the destructor would then delete it twice.
void CPropertyTreeNode::SetProperty(CProperty* property)
{
    // Another thread may still be reading the old one through a pointer it was given: it goes with the node.
    if (property != Property && Property)
        Replaced.push_back(Property);
    Property = property;
}

void CPropertyTreeNode::GetPath(std::vector<CString>& path) const
{
    // The walk goes upwards, so for settings.graphics.quality it collects quality, graphics,
    // settings; the reversed loop then appends them in path order after whatever the caller's
    // vector already holds.
    std::vector<CString const*> names;
    for (CPropertyTreeNode const* node = this; node && node->Name != "root"; node = node->Parent)
        names.push_back(&node->Name);
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path.push_back(**name);
}

bool CPropertyTreeNode::IsPathFiltered(std::vector<CString> const& path, std::vector<CString> const& filter)
{
    // Only the shared length is compared. With the filter settings.graphics, the path settings
    // passes because it leads there and settings.graphics.quality because it lies below, while
    // settings.audio is filtered at its second name.
    for (size_t i = 0; i < path.size() && i < filter.size(); ++i)
        if (path[i] != filter[i])
            return true;
    return false;
}

void CPropertyTreeNode::WriteToXML(CXmlElement& element, std::vector<CString> const& filter) const
{
    element.setAttribute(CString("name"), Name);
    if (Property)
        CXmlUtil::WriteXMLProperty(element, *Property, false, CString::EmptyString);
    for (auto const& entry : Children)
    {
        CPropertyTreeNode const& child = *entry.second;
        // The filter counts from the top of the tree, so the child's full path is needed, not just
        // its name. Only children are tested; the node that writing starts from is always written.
        if (!filter.empty())
        {
            std::vector<CString> path;
            child.GetPath(path);
            if (IsPathFiltered(path, filter))
                continue;
        }
        CXmlElement* childElement = new CXmlElement(PropertyTag);
        element.addChildElement(childElement);
        child.WriteToXML(*childElement, filter);
    }
}

void CPropertyTreeNode::ReadFromXML(CXmlElement const& element)
{
    CString const& type = element.getStringAttribute("type", CString::EmptyString);
    // With the same type the object is kept, so pointers already handed out show the loaded value.
    // Otherwise SetProperty retires the old object to Replaced instead of deleting it.
    if (Property && Property->GetTypeName() == type)
        CXmlUtil::ReadXMLProperty(element, *Property);
    else
        SetProperty(CXmlUtil::ReadXMLProperty(element, false));

    for (CXmlElement const* childElement = element.getFirstChild(); childElement;
         childElement = childElement->getNextElement())
    {
        if (!childElement->hasTagName(PropertyTag))
            continue;
        // Elements with the same name merge into one node in document order, and those without a
        // name share the node with the empty name.
        CString const& name = childElement->getStringAttribute("name", CString::EmptyString);
        CPropertyTreeNode* child = GetChild(name);
        if (!child)
        {
            child = new CPropertyTreeNode(name, nullptr);
            AddChild(*child);
        }
        child->ReadFromXML(*childElement);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CPropertyTree
// ---------------------------------------------------------------------------------------------------------------------

char const* const CPropertyTree::EncodingKey = "Hp3Zw7Kd1Qs5Xv9Bn2Tm6Ry4Lc8Fg0Ja3E";

// GetPath stops at a node with this name, which keeps "root" out of the paths that filters are
// compared with.
CPropertyTree::CPropertyTree() : Root(new CPropertyTreeNode(CString("root"), nullptr)) {}

CPropertyTree::~CPropertyTree() { delete Root; }

std::vector<CString> CPropertyTree::SplitPath(CString const& path)
{
    std::vector<CString> names;
    TokeniseQuoted(path, names, PathSeparator, false);
    return names;
}

CProperty* CPropertyTree::SetProperty(CString const& path, CProperty const& value)
{
    // The names are walked in place, as in a look-up: scripts set properties every frame. A name is copied only for
    // a node made new.
    CLock lock(Lock);
    CQuotedTokens names(path, PathSeparator, false);
    char const* name = nullptr;
    unsigned int length = 0;
    CPropertyTreeNode* node = Root;
    // A path without names skips the loop and sets the root's own property, which GetProperty
    // cannot find by an empty path.
    while (names.Next(name, length))
    {
        CString const childName(name, length);
        CPropertyTreeNode* child = node->GetChild(childName);
        if (!child)
        {
            child = new CPropertyTreeNode(childName, nullptr);
            node->AddChild(*child);
        }
        node = child;
    }
    return node->SetPropertyByValue(value);
}

CProperty* CPropertyTree::SetProperty(std::vector<CString> const& path, CProperty const& value)
{
    CLock lock(Lock);
    return Root->SetProperty(path, value, 0);
}

namespace
{
// A missing node, a node without a property and a property of the wrong kind all give null, so
// callers cannot tell them apart.
CProperty* OfType(CPropertyTreeNode* node, EPropertyType type)
{
    CProperty* property = node ? node->GetProperty() : nullptr;
    if (!property || (type != PropertyType_Null && property->GetType() != type))
        return nullptr;
    return property;
}
} // namespace

CProperty* CPropertyTree::GetProperty(CString const& path, EPropertyType type) const
{
    CLock lock(Lock);
    return OfType(GetPropertyNode(path), type);
}

CProperty* CPropertyTree::GetProperty(std::vector<CString> const& path, EPropertyType type) const
{
    CLock lock(Lock);
    return OfType(GetPropertyNode(path), type);
}

std::unique_ptr<CProperty> CPropertyTree::CopyProperty(CString const& path, EPropertyType type) const
{
    CLock lock(Lock);
    // The outer lock has to cover both the look-up and the Clone; GetProperty's own lock ends on
    // return, and another thread could then change the value while it is being copied.
    CProperty const* property = GetProperty(path, type);
    return std::unique_ptr<CProperty>(property ? CProperty::Clone(*property) : nullptr);
}

CPropertyTreeNode* CPropertyTree::GetPropertyNode(CString const& path) const
{
    // The names are walked in place: a look-up runs every frame for scripts.
    CLock lock(Lock);
    CQuotedTokens names(path, PathSeparator, false);
    char const* name = nullptr;
    unsigned int length = 0;
    CPropertyTreeNode* node = Root;
    // Without this check an empty path would start the loop with no name; null also matches what
    // the vector form gives.
    if (!names.Next(name, length))
        return nullptr;
    // The node is tested before the next name is taken, so the walk ends at the first missing name
    // with null.
    do
        node = node->GetChild(CString(name, length));
    while (node && names.Next(name, length));
    return node;
}

CPropertyTreeNode* CPropertyTree::GetPropertyNode(std::vector<CString> const& path) const
{
    CLock lock(Lock);
    return Root->GetChild(path, 0);
}

void CPropertyTree::WriteToXML(CXmlElement& element, std::vector<CString> const& filter) const
{
    CLock lock(Lock);
    Root->WriteToXML(element, filter);
}

void CPropertyTree::ReadFromXML(CXmlElement const& element)
{
    if (!element.hasTagName(PropertyTag))
        return;
    CLock lock(Lock);
    Root->ReadFromXML(element);
}

CXmlElement* CPropertyTree::CreateObjectXMLElement(std::vector<CString> const& filter) const
{
    CXmlElement* element = new CXmlElement(PropertyTag);
    WriteToXML(*element, filter);
    return element;
}

void CPropertyTree::ReadFromFile(CFile const& file, bool encoded)
{
    // Parsing happens before the lock is taken, so other threads wait only for the merge. Without
    // a document element the tree stays as it was.
    CXmlDocument document(file, SettingsEncoder(encoded));
    CXmlElement* element = document.getDocumentElement(false);
    if (!element)
        return;
    ReadFromXML(*element);
    delete element;
}

void CPropertyTree::WriteToFile(CFile const& file, std::vector<CString> const& filter, bool encoded) const
{
    file.ValidatePath();
    // The element is a snapshot made under the lock; the slower file write then works on it with
    // the lock released.
    CXmlElement* element = CreateObjectXMLElement(filter);
    element->writeToFile(file, CString(), SettingsEncoder(encoded), CString("UTF-8"));
    delete element;
}
