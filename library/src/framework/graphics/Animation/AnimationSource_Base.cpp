#include "framework/graphics/Animation/AnimationSource_Base.h"

#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"

namespace
{
// Nesting of nodes being read; a hand-made tree is a few levels deep, a hostile one must not exhaust the stack.
int ReadDepth = 0;
const int MaxReadDepth = 64;
} // namespace

CAnimationSource_Base* CAnimationSource_Base::CreateNodeFromXML(const CXmlElement& element)
{
    const CString& className = element.getStringAttribute("class", CString::EmptyString);
    if (ReadDepth >= MaxReadDepth)
    {
        CLogOutput::OutputString(CString("ERROR: animation nodes nest too deep at '") + className + "'\n");
        return nullptr;
    }
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(className);
    auto* node = dynamic_cast<CAnimationSource_Base*>(made);
    if (!node)
    {
        delete made;
        CLogOutput::OutputString(CString("ERROR: '") + className + "' is no animation node class\n");
        return nullptr;
    }
    ++ReadDepth;
    node->ReadFromXML(element);
    --ReadDepth;
    return node;
}

void CAnimationSource_Base::WriteNodeToXML(CXmlElement& element, const CAnimationSource_Base& node, bool full)
{
    auto* child = new CXmlElement(CString("object"));
    element.addChildElement(child);
    node.WriteToXML(*child, full);
}
