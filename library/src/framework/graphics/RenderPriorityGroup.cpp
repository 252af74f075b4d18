#include "framework/graphics/RenderPriorityGroup.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/GraphicsObjectBase.h"

#include <strings.h>

// [SECTION] ESortAxis and its name table

namespace
{
const char* const SortAxisNames[] = {"x", "y", "z", "-x", "-y", "-z", "default"};
} // namespace

CString CEnumClass_ESortAxis::GetString(ESortAxis value)
{
    const int index = static_cast<int>(value);
    return index >= 0 && index <= eSortAxisDefault ? CString(SortAxisNames[index]) : CString();
}

ESortAxis CEnumClass_ESortAxis::GetEnumFromString(const CString& text)
{
    for (int i = 0; i < eSortAxisDefault; ++i)
        if (strcasecmp(text.c_str(), SortAxisNames[i]) == 0)
            return static_cast<ESortAxis>(i);
    return eSortAxisDefault;
}

ESortAxis CEnumClass_ESortAxis::GetEnumFromString(const CWString& text)
{
    return GetEnumFromString(NarrowLowBytes(text));
}

// [SECTION] CRenderPassSceneAtoms

CRenderPassSceneAtoms::~CRenderPassSceneAtoms()
{
    for (const auto& entry : Buckets)
    {
        CLogOutput::OutputString(CString("\nGraphicsObjects still in scene:\n"));
        bool anyLive = false;
        for (const CWeakPointer<CSceneAtom>& atom : entry.second->Atoms)
        {
            if (!atom)
                continue;
            anyLive = true;
            // The atom is unlinked here: the bucket it points to goes with this set.
            atom->SetBucket(nullptr);
            if (const CGraphicsObjectBase* owner = atom->GetOwner())
                CLogOutput::OutputString(CString("  ") + owner->GetName().GetString() + "\n");
        }
        if (anyLive)
        {
            RQAssert(false, "0", "library/src/framework/graphics/SceneGraph", __LINE__,
                     "Not all GraphicsObjects have been removed from the scene!");
            RQDebugBreak();
        }
    }
    Buckets.clear();
}

void CRenderPassSceneAtoms::insert(CSceneAtom* atom)
{
    if (!atom)
        return;
    std::unique_ptr<CSortedSceneAtoms>& bucket = Buckets[atom->GetSortId()];
    if (!bucket)
        bucket = std::make_unique<CSortedSceneAtoms>(atom->GetSortId(), atom->GetMaterial());
    bucket->Atoms.emplace_back(atom);
    atom->SetBucket(bucket.get());
}

void CRenderPassSceneAtoms::erase(CSceneAtom* atom)
{
    if (!atom)
        return;
    auto found = Buckets.find(atom->GetSortId());
    if (found == Buckets.end())
        return;
    std::vector<CWeakPointer<CSceneAtom>>& atoms = found->second->Atoms;
    for (auto it = atoms.begin(); it != atoms.end(); ++it)
    {
        if (it->Get() == atom)
        {
            atoms.erase(it);
            break;
        }
    }
    if (atom->GetBucket() == found->second.get())
        atom->SetBucket(nullptr);
    // Entries of dead atoms do not keep a bucket alive.
    bool anyLive = false;
    for (const CWeakPointer<CSceneAtom>& entry : atoms)
        anyLive = anyLive || entry.Get() != nullptr;
    if (!anyLive)
        Buckets.erase(found);
}
