#include "framework/components/ObjectComponent_BlobShadow.h"

#include "framework/components/GameComponents/GameComponent_BlobShadowManager.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ObjectComponent_HeightmapOverlay.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/memory/MemScratchPad.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_BlobShadow, &Class_CObjectComponent_GraphicShape)

namespace
{
// Lists of a move live on the thread's scratch pad: a shadow moves with its owner every frame.
template <class T> using CScratchList = std::vector<T, CScratchPadAllocator<T>>;
using CHeldComponents = CScratchList<CSmartPointer<CObjectComponentBase>>;
using CHeldObjects = CScratchList<CSmartPointer<CWorldObjectBase>>;

// A receiver may detach components or drop its object while it is called: the components are held for the walk.
template <class Call>
void ForEachReceiverComponent(CWorldObjectBase& object, Call call)
{
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        CHeldComponents held((CHeldComponents::allocator_type(&pad)));
        held.reserve(object.GetNumComponents());
        for (unsigned int i = 0; i < object.GetNumComponents(); ++i)
        {
            CObjectComponentBase* component = object.GetObjectComponent(i, Class_CObjectComponentBase);
            if (component && !component->IsPendingRemoval())
                held.emplace_back(component);
        }
        for (const CSmartPointer<CObjectComponentBase>& component : held)
        {
            if (auto* receiver = dynamic_cast<CInterface_BlobShadowReceiver*>(component.Get()))
                call(*receiver);
        }
    }
    pad.PopFromMarker(marker);
}
} // namespace

CObjectComponent_BlobShadow::~CObjectComponent_BlobShadow()
{
    if (Placed)
        TellReceiversToRemove();
}

CGameComponent_BlobShadowManager* CObjectComponent_BlobShadow::GetGameManager(bool create)
{
    CGameFramework* game = CGameFramework::Game.Get();
    if (!game)
        return nullptr;
    CGameComponent* found = nullptr;
    if (game->GetGameComponent(&found, Class_CGameComponent_BlobShadowManager))
        return static_cast<CGameComponent_BlobShadowManager*>(found);
    if (!create)
        return nullptr;
    auto* manager =
        new CGameComponent_BlobShadowManager(Class_CGameComponent_BlobShadowManager.GetUniqueObjectName());
    game->AddGameComponent(*manager, CGameComponent::eScopeGame);
    return manager;
}

float CObjectComponent_BlobShadow::ReadRadius(const CXmlElement& element, float radius)
{
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->isTextElement() && child->hasTagName("Shape"))
            radius = child->getFloatAttribute("radius", DefaultRadius);
    }
    return radius;
}

void CObjectComponent_BlobShadow::WriteRadius(CXmlElement& element, float radius)
{
    auto* shape = new CXmlElement(CString("Shape"));
    element.addChildElement(shape);
    shape->setAttribute(CString("radius"), radius);
}

void CObjectComponent_BlobShadow::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    Radius = ReadRadius(element, Radius);
}

void CObjectComponent_BlobShadow::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    WriteRadius(element, Radius);
}

void CObjectComponent_BlobShadow::TellReceiversToRemove()
{
    Placed = false;
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        // Held as a copy: a receiver's call may move or destroy this shadow's list.
        const CHeldObjects receivers(Receivers.begin(), Receivers.end(), CHeldObjects::allocator_type(&pad));
        for (const CSmartPointer<CWorldObjectBase>& object : receivers)
        {
            if (object)
                ForEachReceiverComponent(*object, [this](CInterface_BlobShadowReceiver& r) { r.RemoveShadow(*this); });
        }
    }
    pad.PopFromMarker(marker);
}

void CObjectComponent_BlobShadow::OnActivate()
{
    Manager = GetGameManager(true);
    // Without a game there is no manager to be had: a move would activate again, and again.
    if (Manager)
        OnOwnerMove();
}

void CObjectComponent_BlobShadow::OnDeactivate()
{
    TellReceiversToRemove();
}

void CObjectComponent_BlobShadow::OnOwnerMove()
{
    TellReceiversToRemove();
    Receivers.clear();
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    if (!Manager)
    {
        // Activation places the shadow itself.
        OnActivate();
        return;
    }
    const C3DVector& p = owner->GetPosition();
    Footprint = C3DBox();
    Footprint += C3DVector(p.X - Radius, p.Y - Radius, p.Z);
    Footprint += C3DVector(p.X + Radius, p.Y + Radius, p.Z);
    if (!(Radius > 0.0001f))
        return;

    // Room for every receiver there is, in this list and in the overlays' spare fragments: however far the owner
    // went, neither takes a block where it arrives. Both grow only after receivers have registered.
    const size_t most = Manager->GetShadowReceiverCount();
    Receivers.reserve(most);
    CObjectComponent_HeightmapOverlay::ReserveSpareFragments(most);

    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        std::vector<CWorldObjectBase*, CScratchPadAllocator<CWorldObjectBase*>> found(
            (CScratchPadAllocator<CWorldObjectBase*>(&pad)));
        Manager->GetShadowReceiversInBox(Footprint, found);
        // Held before any receiver is called, which may end their registration.
        CHeldObjects objects((CHeldObjects::allocator_type(&pad)));
        objects.reserve(found.size());
        for (CWorldObjectBase* object : found)
        {
            if (object && std::none_of(objects.begin(), objects.end(),
                                        [object](const CSmartPointer<CWorldObjectBase>& o) { return o.Get() == object; }))
                objects.emplace_back(object);
        }
        for (const CSmartPointer<CWorldObjectBase>& object : objects)
        {
            ForEachReceiverComponent(*object, [this](CInterface_BlobShadowReceiver& r) { r.AddShadow(*this); });
            Receivers.push_back(object);
        }
        Placed = !Receivers.empty();
    }
    pad.PopFromMarker(marker);
}
