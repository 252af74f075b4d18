/*
 * Runs a particle effect as a graphic shape. SetResource makes sure there is a drawable, builds an
 * instance from the resource, binds the two and places the instance at the owner. From then on
 * Update advances the instance, passes its state to the drawable and refreshes the owner's bounds,
 * while OnOwnerMove gives drawable and instance the same origin and rotation. The emitter controls
 * act on the current instance and do nothing without one.
 */
#include "framework/components/ObjectComponent_ParticleSystem.h"

#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Particles/GraphicsObject_ParticleSystem.h"
#include "framework/graphics/Particles/ParticleSystemData.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

CObjectComponent_ParticleSystem::CObjectComponent_ParticleSystem(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name)
{
    // Particle materials come from the resource.
    SetWriteMaterials(false);
    SetReceivesShadows(false);
}

CObjectComponent_ParticleSystem::~CObjectComponent_ParticleSystem()
{
    // The references are dropped from the instance back to the drawable it was bound to, the
    // reverse of the order in which SetResource sets them up.
    Instance = nullptr;
    Resource = nullptr;
    ParticleGraphicsObject = nullptr;
}

// The index is ignored. Each call makes a new drawable and points ParticleGraphicsObject at it;
// that member keeps the object alive while the raw pointer is handed to the shape.
CGraphicsObjectBase* CObjectComponent_ParticleSystem::CreateDefaultGraphicsObject(unsigned int /*index*/)
{
    ParticleGraphicsObject =
        new CGraphicsObject_ParticleSystem(Class_CGraphicsObject_ParticleSystem.GetUniqueObjectName());
    return ParticleGraphicsObject.Get();
}

void CObjectComponent_ParticleSystem::SetResource(CResourceObject_ParticleSystem* resource)
{
    if (!resource)
        return;
    // An existing entry 0 is kept and bound to the new instance below. It may have been put there
    // without CreateDefaultGraphicsObject, in which case ParticleGraphicsObject can be null and
    // the binding is skipped.
    if (!GetGraphicsObject(0))
        SetGraphicsObject(CreateDefaultGraphicsObject(0), 0);
    Resource = resource;
    Instance = new CParticleSystemData(*resource);
    if (CGraphicsObject_ParticleSystem* drawable = ParticleGraphicsObject.Get())
        drawable->SetResource(*Instance);
    // Without this the new instance would keep its initial place until the owner next moved.
    PlaceInstance();
}

void CObjectComponent_ParticleSystem::PlaceInstance()
{
    const CWorldObjectBase* owner = GetOwner();
    CParticleSystemData* instance = Instance.Get();
    if (!owner || !instance)
        return;
    // The offset has to come from GetDrawablePosition, because this class overrides GetPosition to
    // report zero.
    instance->SetWorldOrigin(GetDrawablePosition(owner->GetPosition(), owner->GetRotation()));
    // An identity relative rotation would leave the product equal to the owner's rotation, so the
    // multiplication is skipped.
    instance->SetWorldRotation(IsRelativeRotationIdentity() ? owner->GetRotation()
                                                            : owner->GetRotation() * CObjectComponent_GraphicShape::GetRotation());
}

void CObjectComponent_ParticleSystem::Update(float dt)
{
    SCOPE_TIMER(L"CObjectComponent_ParticleSystem::Update");
    CObjectComponent_GraphicShape::Update(dt);
    CWorldObjectBase* owner = GetOwner();
    // Without an owner the effect stands still: the instance is not advanced either.
    if (!owner)
        return;
    // Held for the frame: deleting the owner below must not take the instance with it midway.
    const CSmartPointer<CParticleSystemData> instance = Instance;
    if (instance)
    {
        // Advanced before the test below, so an effect that ends in this frame has its owner
        // marked in the same frame.
        instance->Update(dt);
        if (DestroyWhenFinished && instance->IsFinished())
            owner->SetToBeDeleted();
    }
    // Comes after the instance has advanced, so that the drawable does not show the state of the
    // frame before.
    if (CGraphicsObject_ParticleSystem* drawable = ParticleGraphicsObject.Get())
        drawable->UpdateEmitterData();
    // GetBounds answers with the instance's bounds, which can change as the particles move, so the
    // owner's box is recalculated even while the owner stands still.
    owner->CalculateBounds();
}

// Does not call the shape's own version: the particle drawable is the one moved here. Without a
// drawable the instance is left where it is too.
void CObjectComponent_ParticleSystem::OnOwnerMove()
{
    const CWorldObjectBase* owner = GetOwner();
    // A counted reference keeps the drawable alive through the calls below, even if one of them
    // leads to the member being replaced.
    const CSmartPointer<CGraphicsObject_ParticleSystem> drawable = ParticleGraphicsObject;
    if (!owner || !drawable)
        return;
    const C3DVector origin = GetDrawablePosition(owner->GetPosition(), owner->GetRotation());
    const CQuaternion rotation = IsRelativeRotationIdentity()
                                     ? owner->GetRotation()
                                     : owner->GetRotation() * CObjectComponent_GraphicShape::GetRotation();
    // Drawable and instance must get the same origin and rotation, or the particles and the object
    // that shows them would disagree. The scale goes to the drawable alone.
    drawable->Position = origin;
    drawable->Rotation = rotation;
    drawable->Scale = GetScale();
    if (CParticleSystemData* instance = Instance.Get())
    {
        instance->SetWorldOrigin(origin);
        instance->SetWorldRotation(rotation);
    }
    // The scene graph keeps one queue entry per drawable.
    if (CSceneGraph* sceneGraph = drawable->GetSceneGraph())
        sceneGraph->UpdateTransform(*drawable);
}

const C3DBox& CObjectComponent_ParticleSystem::GetBounds() const
{
    // The reference points into the instance, so it must not be kept across SetResource, which can
    // release that instance.
    if (const CParticleSystemData* instance = Instance.Get())
        return instance->Bounds;
    return CObjectComponent_GraphicShape::GetBounds();
}

void CObjectComponent_ParticleSystem::StopEmitters()
{
    CParticleSystemData* instance = Instance.Get();
    if (!instance)
        return;
    for (unsigned int i = 0; i < instance->GetNumEmitters(); ++i)
        if (CParticleEmitterData* emitter = instance->GetEmitter(i))
            emitter->Stop();
}

// Sets a flag on the emitters the instance has now. An instance made later by SetResource is not
// touched by an earlier pause.
void CObjectComponent_ParticleSystem::PauseEmitters(bool pause)
{
    CParticleSystemData* instance = Instance.Get();
    if (!instance)
        return;
    for (unsigned int i = 0; i < instance->GetNumEmitters(); ++i)
        if (CParticleEmitterData* emitter = instance->GetEmitter(i))
            emitter->IsPaused = pause;
}

// Unlike Restart this leaves DestroyWhenFinished as it is.
void CObjectComponent_ParticleSystem::Reset()
{
    if (CParticleSystemData* instance = Instance.Get())
        instance->Reset();
}

void CObjectComponent_ParticleSystem::Restart(bool destroyWhenFinished)
{
    if (CParticleSystemData* instance = Instance.Get())
        instance->Restart();
    // Set even without an instance, so the choice also holds for an effect that SetResource starts
    // later.
    DestroyWhenFinished = destroyWhenFinished;
}

void CObjectComponent_ParticleSystem::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("ParticleSystem"))
        {
            const CString path = child->getStringAttribute("Resource", CString::EmptyString);
            // A resource of another type turns into null in the cast, and SetResource ignores
            // null, so the current effect goes on.
            if (!path.empty())
                SetResource(dynamic_cast<CResourceObject_ParticleSystem*>(CResourceObject::ResourceManager.GetResource(
                    CFile(path), Class_CResourceObject_ParticleSystem, true)));
        }
        else if (child->hasTagName("DestroyWhenFinished"))
        {
            // An element without the attribute turns the flag off, while a missing element leaves
            // it unchanged.
            DestroyWhenFinished = child->getBoolAttribute("enabled", false);
        }
    }
}

void CObjectComponent_ParticleSystem::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    // Both elements are written whatever the state and whatever the value of full; without a
    // resource the path is empty.
    auto* system = new CXmlElement(CString("ParticleSystem"));
    element.addChildElement(system);
    const CResourceObject_ParticleSystem* resource = Resource.Get();
    system->setAttribute(CString("resource"),
                         resource ? resource->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
    auto* destroy = new CXmlElement(CString("DestroyWhenFinished"));
    element.addChildElement(destroy);
    destroy->setAttribute(CString("enabled"), DestroyWhenFinished);
}

void CObjectComponent_ParticleSystem::GetDebugText(std::vector<CString>& lines) const
{
    const CResourceObject_ParticleSystem* resource = Resource.Get();
    lines.push_back(CString("PartSys: ") + (resource ? resource->GetFileSource().GetDebugLine() : CString("None")));
}
