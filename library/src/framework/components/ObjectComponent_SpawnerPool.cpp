/*
 * Hands loading and saving on to the pool it holds, after the base component has handled its own
 * part of the same element.
 */
#include "framework/components/ObjectComponent_SpawnerPool.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_SpawnerPool, &Class_CObjectComponentBase,
                              return new CObjectComponent_SpawnerPool(CIndexedString());)

CObjectComponent_SpawnerPool::CObjectComponent_SpawnerPool(const CIndexedString&)
    : CObjectComponentBase(Class_CObjectComponentBase.GetUniqueObjectName())
{
}

void CObjectComponent_SpawnerPool::ReadFromXML(const CXmlElement& element)
{
    // Emptied before reading, so templates from an earlier read cannot remain.
    Pool.Items.clear();
    CObjectComponentBase::ReadFromXML(element);
    Pool.ReadFromXML(element);
}

void CObjectComponent_SpawnerPool::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    Pool.WriteToXML(element);
}
