#include "framework/components/GameComponents/GameComponent_BlobShadowManager.h"

#include "framework/core/LogOutput.h"
#include "framework/game/GameFramework.h"

// The class record is built by the central registration unit.

CGameComponent_BlobShadowManager::CGameComponent_BlobShadowManager(const CIndexedString& name) : CGameComponent(name)
{
}

void CGameComponent_BlobShadowManager::InitReceiverLookup()
{
    Receivers.Rebuild();
}

void CGameComponent_BlobShadowManager::SetOwner(CGameFramework* owner)
{
    CGameComponent::SetOwner(owner);
    if (owner && owner->GetCurrentWorld())
        InitReceiverLookup();
}

void CGameComponent_BlobShadowManager::OnWorldDestroy(CWorld&)
{
    Receivers.Clear();
}

void CGameComponent_BlobShadowManager::AddShadowReceiver(CWorldObjectBase& object)
{
    Receivers.Add(object);
}

void CGameComponent_BlobShadowManager::RemoveShadowReceiver(CWorldObjectBase& object)
{
    Receivers.Remove(object);
}

int CGameComponent_BlobShadowManager::GetShadowReceiversInBox(
    const C3DBox& box, std::vector<CWorldObjectBase*, CScratchPadAllocator<CWorldObjectBase*>>& out)
{
    if (!Receivers.GetGrid())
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
            Receivers.GetGrid()->GetElementsInBox(box, results);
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
