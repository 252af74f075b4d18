#include "framework/components/GameComponents/GameComponent_BlobShadowManager.h"

#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/game/GameFramework.h"

// The class record is built by the central registration unit.

CGameComponent_BlobShadowManager::CGameComponent_BlobShadowManager(const CIndexedString& name) : CGameComponent(name)
{
}

CGameComponent_BlobShadowManager::~CGameComponent_BlobShadowManager()
{
    // The handles go before the grid they point into.
    Receivers.clear();
    ReceiverLookup.reset();
}

void CGameComponent_BlobShadowManager::InitReceiverLookup()
{
    ReceiverLookup = std::make_unique<CObjectGridPartition2D<CWorldObjectBase>>(C2DVector(GridOrigin, GridOrigin),
                                                                                GridSize, GridSize, CellSize);
}

void CGameComponent_BlobShadowManager::SetOwner(CGameFramework* owner)
{
    CGameComponent::SetOwner(owner);
    // Only with nothing registered: the handles belong to the lookup they were filed in.
    if (owner && owner->GetCurrentWorld() && Receivers.empty())
        InitReceiverLookup();
}

void CGameComponent_BlobShadowManager::OnWorldDestroy(CWorld&)
{
    Receivers.clear();
    ReceiverLookup.reset();
}

void CGameComponent_BlobShadowManager::AddShadowReceiver(CWorldObjectBase& object)
{
    if (!ReceiverLookup)
        InitReceiverLookup();
    if (Receivers.count(&object))
        return;
    Receivers[&object].reset(ReceiverLookup->AddElement(object));
}

void CGameComponent_BlobShadowManager::RemoveShadowReceiver(CWorldObjectBase& object)
{
    const auto found = Receivers.find(&object);
    if (found == Receivers.end())
        return;
    // Keep the object alive until the grid lets go of it and the map entry is gone.
    const CSmartPointer<CWorldObjectBase> keep(&object);
    std::unique_ptr<CSpatialPartionerHandle<CWorldObjectBase>> handle = std::move(found->second);
    Receivers.erase(found);
    if (ReceiverLookup && handle)
        ReceiverLookup->RemoveElement(*handle);
}

int CGameComponent_BlobShadowManager::GetShadowReceiversInBox(
    const C3DBox& box, std::vector<CWorldObjectBase*, CScratchPadAllocator<CWorldObjectBase*>>& out)
{
    if (!ReceiverLookup)
        InitReceiverLookup();
    if (!QueryPad)
        QueryPad = std::make_unique<CMemScratchPad>(QueryPadSize);
    // A full pad answers short: the query runs again on a pad twice as large, so no receiver is dropped. Answers
    // are bounded by receivers times grid cells, so the pad stops growing.
    for (;;)
    {
        QueryPad->Reset();
        {
            // Gone before the pad it lives on may be replaced.
            CSpatialSearchResults<CWorldObjectBase> results(*QueryPad);
            ReceiverLookup->GetElementsInBox(box, results);
            if (!QueryPad->HasRunOut())
            {
                for (const CSpatialSearchResult<CWorldObjectBase>& found : results.Results)
                    out.push_back(found.Element);
                break;
            }
        }
        const unsigned int larger = QueryPad->GetSize() * 2;
        CLogOutput::Printf("WARNING: CGameComponent_BlobShadowManager: the receiver query needs more than %u bytes; "
                           "asking again with %u\n",
                           QueryPad->GetSize(), larger);
        QueryPad = std::make_unique<CMemScratchPad>(larger);
    }
    QueryPad->Reset();
    return static_cast<int>(out.size());
}
