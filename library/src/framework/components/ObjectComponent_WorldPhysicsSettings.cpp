/*
 * Carries a physics material from a level's XML to that level's collision world. Reading just
 * stores the material; activation hands it over, so a material read or assigned later does not
 * reach the collision world until the next activation.
 */
#include "framework/components/ObjectComponent_WorldPhysicsSettings.h"

#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsWorldBase.h"

// Unnamed ones are numbered like plain object components, on that class's counter.
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_WorldPhysicsSettings, &Class_CObjectComponentBase,
                              return new CObjectComponent_WorldPhysicsSettings(
                                  Class_CObjectComponentBase.GetUniqueObjectName());)

void CObjectComponent_WorldPhysicsSettings::OnActivate()
{
    CWorld* const world = GetWorld();
    if (!world || !CGameFramework::Game)
        return;
    CGameComponent* found = nullptr;
    CGameFramework::Game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
    // The pointer starts as null, so a lookup that leaves it untouched ends in the null test
    // below.
    auto* const physics = static_cast<CGameComponent_PhysicsSystem*>(found);
    if (CPhysicsWorldBase* const physicsWorld = physics ? physics->GetWorld(*world) : nullptr)
        physicsWorld->PhysicsMaterial = PhysicsMaterial;
}

void CObjectComponent_WorldPhysicsSettings::ReadFromXML(const CXmlElement& element)
{
    // Reading and writing both go straight to CObjectBase's version, where the other components
    // here call CObjectComponentBase's. Change the two together, or the saved and loaded data may
    // no longer match.
    CObjectBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("PhysicsMaterial"))
            continue;
        const CString& path = child->getStringAttribute("resource", CString::EmptyString);
        // The cast turns a resource of another class into null. With several "PhysicsMaterial"
        // elements the last one decides, even when it clears what an earlier one loaded.
        PhysicsMaterial = path.empty() ? nullptr
                                       : dynamic_cast<CResourceObject_PhysicsMaterial*>(
                                             CResourceObject::ResourceManager.GetResource(
                                                 CFile(path), Class_CResourceObject_PhysicsMaterial, false));
    }
}

void CObjectComponent_WorldPhysicsSettings::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    auto* child = new CXmlElement(CString("PhysicsMaterial"));
    element.addChildElement(child);
    const CResourceObject_PhysicsMaterial* material = PhysicsMaterial.Get();
    child->setAttribute(CString("resource"), material ? material->GetFileSource() : CFile::NonExistant);
}
