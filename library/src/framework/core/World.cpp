#include "framework/core/World.h"

#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CWorld, &Class_CObjectBase, return new CWorld();)

CWorld::CWorld() : CObjectBase(Class_CObjectBase.GetUniqueObjectName())
{
}

CWorld::~CWorld() = default;

void CWorld::AddObject(CWorldObjectBase& object)
{
    Objects.emplace_back(&object);
}

CWorldObjectBase* CWorld::GetObjectByName(const CIndexedString& name) const
{
    for (const CSmartPointer<CWorldObjectBase>& object : Objects)
        if (object && object->GetName() == name)
            return object.Get();
    return nullptr;
}

void CWorld::ReadFromXML(const CXmlElement& element)
{
    std::vector<CWorldObjectBase*> byId;
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("object"))
            continue;
        const CString className = child->getStringAttribute("class", CString::EmptyString);
        CObjectBase* created = CClass::GetClassManager()->CreateClassFromName(className);
        auto* object = dynamic_cast<CWorldObjectBase*>(created);
        if (!object)
        {
            if (created)
                CLogOutput::OutputString(CString("ERROR: '") + className + "' is not a world object\n");
            delete created;
            continue;
        }
        AddObject(*object);
        object->ReadFromXML(*child);
        const int id = child->getIntAttribute("id", -1);
        if (id == -1)
            continue;
        if (id < 0 || id > MaxObjectId)
        {
            CLogOutput::OutputString(CString::Printf("WARNING: object id %d out of range, the object gets none\n", id));
            continue;
        }
        object->Id = id;
        if (byId.size() <= static_cast<size_t>(id))
            byId.resize(static_cast<size_t>(id) + 1, nullptr);
        byId[static_cast<size_t>(id)] = object;
    }

    // Pointers leave the set as they are resolved, so walk a copy.
    auto& pending = CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList();
    const std::vector<CSerializableSmartPointer<CWorldObjectBase>*> waiting(pending.begin(), pending.end());
    for (CSerializableSmartPointer<CWorldObjectBase>* reference : waiting)
    {
        const int id = reference->GetObjectId();
        if (id >= 0 && static_cast<size_t>(id) < byId.size())
            *reference = CSerializableSmartPointer<CWorldObjectBase>(byId[static_cast<size_t>(id)]);
    }
    pending.clear();
}
