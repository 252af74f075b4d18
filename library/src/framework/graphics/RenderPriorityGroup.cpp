/*
 * Groups the drawables of a render pass into buckets by sort id and keeps those buckets stable
 * while they are being walked. With no walk running, insert and erase change a bucket at once.
 * During a walk, insert only appends, while erase and clear only null entries, and all of them set
 * Unsettled; Settle later removes the nulls and the empty buckets. Emptied buckets are kept as
 * spares, up to a fixed number, and insert reuses them for new sort ids. Entries are weak
 * pointers, so an atom may also die while its entry remains.
 */
#include "framework/graphics/RenderPriorityGroup.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/GraphicsObjectBase.h"

#include <algorithm>
#include <iterator>

// [SECTION] ESortAxis and its name table

namespace
{
// The order has to follow ESortAxis, as the value is used as the index; the assertion below checks
// only the number of names.
const CString SortAxisNames[] = {"x", "y", "z", "-x", "-y", "-z", "default"};
static_assert(sizeof(SortAxisNames) / sizeof(SortAxisNames[0]) == eSortAxisDefault + 1, "a name per axis");
} // namespace

CString CEnumClass_ESortAxis::GetString(ESortAxis value)
{
    const int index = static_cast<int>(value);
    // Index 3 gives "-x" and 6 gives "default"; a value outside the table gives an empty string.
    return index >= 0 && index <= eSortAxisDefault ? SortAxisNames[index] : CString();
}

IMPLEMENT_ENUM_FROM_STRING(ESortAxis, SortAxisNames)

// [SECTION] CRenderPassSceneAtoms

CRenderPassSceneAtoms::~CRenderPassSceneAtoms()
{
    for (const auto& entry : Buckets)
    {
        // Said only over live drawables: the buckets left empty at the end, keyed by address, vary from run to run.
        bool anyLive = false;
        for (const CWeakPointer<CSceneAtom>& atom : entry.second->Atoms)
        {
            if (!atom)
                continue;
            if (!anyLive)
                CLogOutput::OutputString(CString("\nGraphicsObjects still in scene:\n"));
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
    const uintptr_t sortId = atom->GetSortId();
    auto found = Buckets.find(sortId);
    if (found == Buckets.end() && KeptBucketsHeld > 0)
    {
        CBuckets::node_type kept = std::move(KeptBuckets[--KeptBucketsHeld]);
        // A key can be changed only while its node is outside the container, which is why the
        // spare is rekeyed before it is inserted.
        kept.key() = sortId;
        CSortedSceneAtoms& reused = *kept.mapped();
        reused.clear();
        reused.SortId = sortId;
        reused.Material = atom->GetMaterial();
        found = Buckets.insert(std::move(kept)).position;
    }
    // Indexing with a new id creates an entry with a null bucket, which the next step fills.
    std::unique_ptr<CSortedSceneAtoms>& bucket = found != Buckets.end() ? found->second : Buckets[sortId];
    if (!bucket)
        bucket = std::make_unique<CSortedSceneAtoms>(sortId, atom->GetMaterial());
    // Duplicates are not looked for: an atom inserted twice has two entries, and one erase removes
    // the first.
    bucket->Atoms.emplace_back(atom);
    atom->SetBucket(bucket.get());
    // Settled stays behind during a walk, so entries added meanwhile lie beyond it.
    if (Walks != 0)
        Unsettled = true;
    else
        bucket->Settled = bucket->Atoms.size();
}

void CRenderPassSceneAtoms::erase(CSceneAtom* atom)
{
    if (!atom)
        return;
    // The atom must still have the sort id it was inserted under, or its bucket is not found.
    auto found = Buckets.find(atom->GetSortId());
    if (found == Buckets.end() || !found->second)
        return;
    CSortedSceneAtoms& bucket = *found->second;
    std::vector<CWeakPointer<CSceneAtom>>& atoms = bucket.Atoms;
    for (auto it = atoms.begin(); it != atoms.end(); ++it)
    {
        if (it->Get() != atom)
            continue;
        // Removing the entry would shift the later ones under the running walk, so it is only
        // nulled.
        if (Walks != 0)
            *it = nullptr;
        else
            atoms.erase(it);
        break;
    }
    if (atom->GetBucket() == &bucket)
        atom->SetBucket(nullptr);
    if (Walks != 0)
    {
        Unsettled = true;
        return;
    }
    bucket.Settled = atoms.size();
    // Entries of dead atoms do not keep a bucket alive.
    bool anyLive = false;
    for (const CWeakPointer<CSceneAtom>& entry : atoms)
        anyLive = anyLive || entry.Get() != nullptr;
    // With entries A and a dead atom, erasing A leaves no live entry, so the bucket goes.
    if (!anyLive)
        Drop(found);
}

CRenderPassSceneAtoms::iterator CRenderPassSceneAtoms::Drop(iterator bucket)
{
    // Taken first, because extracting the node ends the use of its iterator.
    iterator next = std::next(bucket);
    CBuckets::node_type node = Buckets.extract(bucket);
    // When the spares are full, the node is destroyed on return, together with its bucket.
    if (node.mapped() && KeptBucketsHeld < KeptBucketCount)
    {
        node.mapped()->clear();
        node.mapped()->Material = nullptr;
        KeptBuckets[KeptBucketsHeld++] = std::move(node);
    }
    return next;
}

void CRenderPassSceneAtoms::clear()
{
    if (Walks == 0)
    {
        Buckets.clear();
        return;
    }
    // Buckets and their lengths stay as they are for the walk; only the entries are emptied.
    for (auto& entry : Buckets)
        if (entry.second)
            for (CWeakPointer<CSceneAtom>& atom : entry.second->Atoms)
                atom = nullptr;
    Unsettled = true;
}

// Must run with no walk in progress, since it shifts entries and drops buckets.
void CRenderPassSceneAtoms::Settle()
{
    Unsettled = false;
    for (auto it = Buckets.begin(); it != Buckets.end();)
    {
        CSortedSceneAtoms* bucket = it->second.get();
        if (!bucket)
        {
            ++it;
            continue;
        }
        std::vector<CWeakPointer<CSceneAtom>>& atoms = bucket->Atoms;
        // Live atoms keep their order: A, null, B becomes A, B and Settled becomes 2.
        atoms.erase(std::remove_if(atoms.begin(), atoms.end(),
                                   [](const CWeakPointer<CSceneAtom>& atom) { return !atom; }),
                    atoms.end());
        bucket->Settled = atoms.size();
        it = atoms.empty() ? Drop(it) : std::next(it);
    }
}
