/*
 * Keeps an emitter's settings and its modules, and reads and writes both as XML. The modules are
 * owned through raw pointers in two lists, one for setup and one for ticking; AddModule puts a
 * module in its list and DeleteModule or the destructor frees it. List order carries meaning,
 * because emitters call modules in that order, so AddModule fixes the places of the initial
 * position and the orbit. Loading takes the emitter's own attributes first, then the module
 * objects, and finally converts deprecated modules into current ones. The two rotation flags are
 * raised on adding and checked again on deleting.
 */
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/Class.h"
#include "framework/core/ClassManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/graphics/Particles/ParticleModule_ConstantRotation.h"
#include "framework/graphics/Particles/ParticleModule_InitialAge.h"
#include "framework/graphics/Particles/ParticleModule_InitialPosition.h"
#include "framework/graphics/Particles/ParticleModule_InitialVelocity.h"
#include "framework/graphics/Particles/ParticleModule_Orbit.h"
#include "framework/graphics/Particles/ParticleModule_RotationByVelocity.h"
#include "framework/graphics/Particles/ParticleModule_RotationOverLife.h"
#include "framework/graphics/Particles/ParticleModule_RotationRateOverLife.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

// The class record is built by the central registration unit.

const std::vector<CString> CParticleEmitterDefinition::EmitterTypeNames = {CString("Sprite"), CString("Ribbon"),
                                                                           CString("Mesh"), CString("SubEmitter")};
// In both tables a name's position is the number kept in the matching field, so entries must stay
// in the order of the constants the fields are compared with.
const std::vector<CString> CParticleEmitterDefinition::TilingMethodNames = {CString("WorldSpace"), CString("Age")};

namespace
{
bool IsModuleClass(const CClass& moduleClass)
{
    return moduleClass.IsA(Class_CParticleModuleBase);
}

// AddModule and RecomputeRotationFlags share this list, so a module that raises HasRotation when
// added also counts as a reason to keep it.
bool IsRotationClass(const CClass& moduleClass)
{
    return moduleClass.IsA(Class_CParticleModule_ConstantRotation) ||
           moduleClass.IsA(Class_CParticleModule_RotationOverLife) ||
           moduleClass.IsA(Class_CParticleModule_RotationRateOverLife) ||
           moduleClass.IsA(Class_CParticleModule_RotationByVelocity);
}

const CClass* ClassNamed(const CString& className)
{
    // FindClass reports nothing for a name no class has.
    return CClass::GetClassManager()->FindClass(className, nullptr);
}
} // namespace

CParticleEmitterDefinition::CParticleEmitterDefinition(const CIndexedString& name)
    : CObjectBase(name), Enabled(true), DepthSortedEmitter(true), DepthSortedParticles(false), IsWorldSpace(false),
      DisableBoundingBox(false), HasRotation(false), HasRotationByVelocity(false)
{
}

CParticleEmitterDefinition::~CParticleEmitterDefinition()
{
    // Both lists are emptied before the first delete, so code that reaches this definition while a
    // module is being destroyed finds no pointer to a freed one.
    std::vector<CParticleModuleBase*> modules;
    modules.swap(SetupModules);
    modules.insert(modules.end(), TickModules.begin(), TickModules.end());
    TickModules.clear();
    for (CParticleModuleBase* module : modules)
        delete module;
    Material = nullptr;
}

CParticleModuleBase* CParticleEmitterDefinition::FindModule(const CString& className) const
{
    const CClass* record = ClassNamed(className);
    return record ? FindModule(*record) : nullptr;
}

// Compares class records by address, so a module of a derived class is not found under its base
// class. IsModuleClass, by contrast, accepts anything derived from the module base.
CParticleModuleBase* CParticleEmitterDefinition::FindModule(const CClass& moduleClass) const
{
    if (!IsModuleClass(moduleClass))
        return nullptr;
    for (const std::vector<CParticleModuleBase*>* list : {&SetupModules, &TickModules})
        for (CParticleModuleBase* module : *list)
            if (module && &module->GetClass() == &moduleClass)
                return module;
    return nullptr;
}

CParticleModuleBase* CParticleEmitterDefinition::AddModule(const CString& className)
{
    const CClass* record = ClassNamed(className);
    return record ? AddModule(*record) : nullptr;
}

// Adding a class that is already present returns the existing module, so this method never makes a
// second one of the same class. A null result means that the class is no module or that creation
// failed.
CParticleModuleBase* CParticleEmitterDefinition::AddModule(const CClass& moduleClass)
{
    if (!IsModuleClass(moduleClass))
        return nullptr;
    if (CParticleModuleBase* existing = FindModule(moduleClass))
        return existing;
    RQAssert(moduleClass.GetFactory() != nullptr, "StaticCreateClassFunc", __FILE__, __LINE__, "StaticCreateClassFunc");
    CParticleModuleBase* module = CreateObjectOfClass<CParticleModuleBase>(moduleClass);
    if (!module)
    {
        RQWarning(false, "module", __FILE__, __LINE__, "module");
        return nullptr;
    }
    // The flags are raised once the module exists, so a failed creation leaves them alone.
    // Rotation by velocity implies rotation in general.
    if (moduleClass.IsA(Class_CParticleModule_RotationByVelocity))
        HasRotationByVelocity = true;
    if (HasRotationByVelocity || IsRotationClass(moduleClass))
        HasRotation = true;
    // The module itself says which list it belongs to: a nonzero TickModule means it is run on
    // each update.
    if (module->TickModule != 0)
    {
        TickModules.push_back(module);
        // An orbit turns the particles about where every other tick module has put them.
        auto orbit = std::find_if(TickModules.begin(), TickModules.end(), [](const CParticleModuleBase* listed) {
            return listed && &listed->GetClass() == &Class_CParticleModule_Orbit;
        });
        // Moves the orbit to the end and leaves the others in order: [A, Orbit] plus B is first
        // [A, Orbit, B] and then [A, B, Orbit]. If the orbit is the module just added, it is last
        // already and nothing moves.
        if (orbit != TickModules.end())
            std::rotate(orbit, orbit + 1, TickModules.end());
    }
    else if (moduleClass.IsA(Class_CParticleModule_InitialPosition))
    {
        // First, so that a velocity pointing away from a point reads the position it writes.
        SetupModules.insert(SetupModules.begin(), module);
    }
    else
    {
        SetupModules.push_back(module);
    }
    return module;
}

void CParticleEmitterDefinition::DeleteModule(const CString& className)
{
    if (const CClass* record = ClassNamed(className))
        DeleteModule(*record);
}

// Matches the exact class, as FindModule does, and stops after the first hit because AddModule
// keeps one module per class. A class that is not present leaves both lists as they were.
void CParticleEmitterDefinition::DeleteModule(const CClass& moduleClass)
{
    if (!IsModuleClass(moduleClass))
        return;
    for (std::vector<CParticleModuleBase*>* list : {&SetupModules, &TickModules})
    {
        auto found = std::find_if(list->begin(), list->end(), [&](const CParticleModuleBase* listed) {
            return listed && &listed->GetClass() == &moduleClass;
        });
        if (found == list->end())
            continue;
        CParticleModuleBase* module = *found;
        // The pointer leaves the list before the module is destroyed; DestroyModule asserts this,
        // and the lists would otherwise hold a freed pointer.
        list->erase(found);
        DestroyModule(module);
        break;
    }
    RecomputeRotationFlags();
}

void CParticleEmitterDefinition::DestroyModule(CParticleModuleBase* module)
{
    RQAssert(FindModule(module->GetClass()) == nullptr, "FindModule( module->GetClass() ) == NULL", __FILE__, __LINE__,
             "The module must be removed from the ModuleArray before deletion");
    delete module;
}

// Looks for modules that still justify the flags. If a constant rotation and a rotation by
// velocity are present and the latter is deleted, HasRotationByVelocity is cleared while
// HasRotation stays set.
void CParticleEmitterDefinition::RecomputeRotationFlags()
{
    bool byVelocity = false, rotation = false;
    for (const std::vector<CParticleModuleBase*>* list : {&SetupModules, &TickModules})
        for (const CParticleModuleBase* module : *list)
            if (module)
            {
                byVelocity = byVelocity || module->GetClass().IsA(Class_CParticleModule_RotationByVelocity);
                rotation = rotation || IsRotationClass(module->GetClass());
            }
    // A flag that is clear stays clear.
    HasRotationByVelocity = HasRotationByVelocity && byVelocity;
    HasRotation = HasRotation && rotation;
}

// Goes through AddModule, so modules that are already there are kept and not doubled. The material
// ends up null if the resource is of another type.
void CParticleEmitterDefinition::SetReasonableDefaults()
{
    AddModule(Class_CParticleModule_InitialAge);
    AddModule(Class_CParticleModule_InitialPosition);
    AddModule(Class_CParticleModule_InitialVelocity);
    Material = dynamic_cast<CResourceObject_Material*>(CResourceObject::ResourceManager.GetResource(
        CFile(CString("Resources/Materials/DefaultAdditive.mat")), Class_CResourceObject_Material, true));
}

void CParticleEmitterDefinition::PostSerialize()
{
    // ReadEmitterFromXML stores the three numbers as they are written, so bringing the facing to
    // unit length is left to this step.
    BillboardFacing = BillboardFacing.GetUnitOrZero();
}

// Attributes of the emitter element use the current value as their default, so one that is absent
// leaves its setting unchanged. The child elements for tiling and facing partly use fixed defaults
// instead.
void CParticleEmitterDefinition::ReadEmitterFromXML(const CXmlElement& element)
{
    // The number is turned into its name to serve as the default and the result is turned back
    // into a number, because the XML holds names.
    EmitterType = CParticleUtil::FindNameIndex(
        EmitterTypeNames, element.getStringAttribute("EmitterType", CParticleUtil::NameAt(EmitterTypeNames, EmitterType)));
    MaxParticles = element.getIntAttribute("MaxParticles", MaxParticles);
    StartupDelay = element.getFloatAttribute("StartupDelay", StartupDelay);
    WarmupTime = element.getFloatAttribute("WarmupTime", WarmupTime);
    Lifetime = element.getFloatAttribute("Lifetime", Lifetime);
    EmissionRate = element.getFloatAttribute("EmissionRate", EmissionRate);
    BurstInterval = element.getFloatAttribute("BurstInterval", BurstInterval);
    Enabled = element.getBoolAttribute("Enabled", Enabled);
    DepthSortedEmitter = element.getBoolAttribute("DepthSortedEmitter", DepthSortedEmitter);
    DepthSortedParticles = element.getBoolAttribute("DepthSortedParticles", DepthSortedParticles);
    IsWorldSpace = element.getBoolAttribute("IsWorldSpace", IsWorldSpace);
    DisableBoundingBox = element.getBoolAttribute("DisableBoundingBox", DisableBoundingBox);
    // The older names win when both forms are present.
    DepthSortedParticles = element.getBoolAttribute("DepthSorted", DepthSortedParticles);
    Lifetime = element.getFloatAttribute("EmitterLifetime", Lifetime);

    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Material"))
        {
            const CString& path = child->getStringAttribute("resource", CString::EmptyString);
            // An empty path removes the material, whereas an emitter without a Material element
            // keeps the one it has. A resource of another type also gives null, through the cast.
            Material = path.empty() ? nullptr
                                    : dynamic_cast<CResourceObject_Material*>(CResourceObject::ResourceManager.GetResource(
                                          CFile(path), Class_CResourceObject_Material, true));
        }
        else if (child->hasTagName("RibbonUVTiling"))
        {
            TilingMethod = CParticleUtil::FindNameIndex(
                TilingMethodNames, child->getStringAttribute("TilingMethod", CParticleUtil::NameAt(TilingMethodNames, TilingMethod)));
            // A missing factor becomes 1 here, not the current value, unlike the tiling method
            // above.
            VTilingFactor = child->getFloatAttribute("VTilingFactor", 1.0f);
        }
        else if (child->hasTagName("BillboardFacing"))
        {
            // Missing axes count as 0, so an element that gives just Z=1 yields (0, 0, 1) whatever
            // the facing was before.
            BillboardFacing = C3DVector(child->getFloatAttribute("X", 0.0f), child->getFloatAttribute("Y", 0.0f),
                                        child->getFloatAttribute("Z", 0.0f));
        }
    }
}

// Writes the current attribute names and not the two older ones the reader also accepts, so
// loading and saving moves a definition to the current form.
void CParticleEmitterDefinition::WriteEmitterToXML(CXmlElement& element, bool) const
{
    element.setAttribute(CString("EmitterType"), CParticleUtil::NameAt(EmitterTypeNames, EmitterType));
    element.setAttribute(CString("MaxParticles"), MaxParticles);
    element.setAttribute(CString("StartupDelay"), StartupDelay);
    element.setAttribute(CString("WarmupTime"), WarmupTime);
    element.setAttribute(CString("Lifetime"), Lifetime);
    element.setAttribute(CString("EmissionRate"), EmissionRate);
    element.setAttribute(CString("BurstInterval"), BurstInterval);
    element.setAttribute(CString("Enabled"), Enabled ? 1 : 0);
    element.setAttribute(CString("DepthSortedEmitter"), DepthSortedEmitter ? 1 : 0);
    element.setAttribute(CString("DepthSortedParticles"), DepthSortedParticles ? 1 : 0);
    element.setAttribute(CString("IsWorldSpace"), IsWorldSpace ? 1 : 0);
    element.setAttribute(CString("DisableBoundingBox"), DisableBoundingBox ? 1 : 0);
    // The tiling settings are written for ribbons alone; for other types their values are not kept
    // in the XML.
    if (EmitterType == EMITTER_Ribbon)
    {
        auto* tiling = new CXmlElement(CString("RibbonUVTiling"));
        element.addChildElement(tiling);
        tiling->setAttribute(CString("TilingMethod"), CParticleUtil::NameAt(TilingMethodNames, TilingMethod));
        tiling->setAttribute(CString("VTilingFactor"), VTilingFactor);
    }
    // As with tiling, the facing is left out for meshes and sub-emitters.
    if (EmitterType == EMITTER_Sprite || EmitterType == EMITTER_Ribbon)
    {
        auto* facing = new CXmlElement(CString("BillboardFacing"));
        element.addChildElement(facing);
        facing->setAttribute(CString("X"), BillboardFacing.X);
        facing->setAttribute(CString("Y"), BillboardFacing.Y);
        facing->setAttribute(CString("Z"), BillboardFacing.Z);
    }
    auto* material = new CXmlElement(CString("Material"));
    element.addChildElement(material);
    // The Material element is written even without a material, then with the path of
    // CFile::NonExistant.
    const CResourceObject_Material* resource = Material.Get();
    material->setAttribute(CString("resource"), resource ? resource->GetFileSource().GetRelativePathName(false)
                                                         : CFile::NonExistant.GetRelativePathName(false));
}

void CParticleEmitterDefinition::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    ReadEmitterFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("object"))
            continue;
        // An unknown or unsuitable class gives null and its object is skipped, while the rest
        // still loads. If the class is already present, as after SetReasonableDefaults, the XML is
        // read into that module; modules the XML does not name stay.
        if (CParticleModuleBase* module = AddModule(child->getStringAttribute("class", CString::EmptyString)))
            module->ReadFromXML(*child);
    }
    // Old modules hand their settings to current ones and go, the tick list from its end. Classes are collected
    // first: a conversion may add, move or delete modules.
    std::vector<const CClass*> deprecated;
    // Class records are collected and not module pointers, since a conversion may free a module
    // that is still waiting its turn.
    for (const std::vector<CParticleModuleBase*>* list : {&TickModules, &SetupModules})
        for (size_t i = list->size(); i-- > 0;)
            if ((*list)[i] && (*list)[i]->Deprecated)
                deprecated.push_back(&(*list)[i]->GetClass());
    for (const CClass* moduleClass : deprecated)
    {
        // Looked up anew for each class, because an earlier conversion may already have removed
        // this module.
        CParticleModuleBase* module = FindModule(*moduleClass);
        if (!module || !module->Deprecated)
            continue;
        // The old module must still be alive here so that its settings can be handed on. Deleting
        // by class afterwards also copes with a conversion that has removed the module itself.
        module->HandleDeprecation(this);
        DeleteModule(*moduleClass);
    }
}

// Deprecated modules are left out of the saved form. Setup modules are written before tick
// modules, each list in its own order, so that AddModule rebuilds the same order on loading.
void CParticleEmitterDefinition::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    WriteEmitterToXML(element, full);
    for (const std::vector<CParticleModuleBase*>* list : {&SetupModules, &TickModules})
        for (const CParticleModuleBase* module : *list)
            if (module && !module->Deprecated)
                element.addChildElement(module->CreateObjectXMLElement(CString("object"), full));
}
