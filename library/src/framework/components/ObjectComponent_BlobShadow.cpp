#include "framework/components/ObjectComponent_BlobShadow.h"

#include "framework/components/GameComponents/GameComponent_BlobShadowManager.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/memory/MemScratchPad.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_BlobShadow, &Class_CObjectComponent_GraphicShape)

namespace
{
// A receiver may detach components or drop its object while it is called: the components are held for the walk.
template <class Call>
void ForEachReceiverComponent(CWorldObjectBase& object, Call call)
{
    std::vector<CObjectComponentBase*> found;
    object.GetAllComponents(found);
    std::vector<CSmartPointer<CObjectComponentBase>> held(found.begin(), found.end());
    for (const CSmartPointer<CObjectComponentBase>& component : held)
    {
        if (auto* receiver = dynamic_cast<CInterface_BlobShadowReceiver*>(component.Get()))
            call(*receiver);
    }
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
    // Held as a copy: a receiver's call may move or destroy this shadow's list.
    const std::vector<CSmartPointer<CWorldObjectBase>> receivers = Receivers;
    for (const CSmartPointer<CWorldObjectBase>& object : receivers)
    {
        if (object)
            ForEachReceiverComponent(*object, [this](CInterface_BlobShadowReceiver& r) { r.RemoveShadow(*this); });
    }
}

void CObjectComponent_BlobShadow::OnActivate()
{
    Manager = GetGameManager(true);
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

    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        std::vector<CWorldObjectBase*, CScratchPadAllocator<CWorldObjectBase*>> found(
            (CScratchPadAllocator<CWorldObjectBase*>(&pad)));
        Manager->GetShadowReceiversInBox(Footprint, found);
        // Held before any receiver is called, which may end their registration.
        std::vector<CSmartPointer<CWorldObjectBase>> objects;
        for (CWorldObjectBase* object : found)
        {
            if (object && std::none_of(objects.begin(), objects.end(),
                                        [object](const CSmartPointer<CWorldObjectBase>& o) { return o.Get() == object; }))
                objects.emplace_back(object);
        }
        found.clear();
        found.shrink_to_fit();
        for (const CSmartPointer<CWorldObjectBase>& object : objects)
        {
            ForEachReceiverComponent(*object, [this](CInterface_BlobShadowReceiver& r) { r.AddShadow(*this); });
            Receivers.push_back(object);
        }
        Placed = !Receivers.empty();
    }
    pad.PopFromMarker(marker);
}
