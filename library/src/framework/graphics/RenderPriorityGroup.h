#pragma once
// One named priority group of a scene graph with its three render passes of atom buckets. A name has an opaque and a
// non-opaque variant (one name has only the latter); the game description may change each variant's sort axis and
// world-space-sort flag.
//
// [SECTION] ESortAxis and its name table
// [SECTION] CSortedSceneAtoms, CRenderPassSceneAtoms
// [SECTION] CRenderPriorityGroup

#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRenderer.h"
#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/SceneAtom.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CResourceObject_Material;

// [SECTION] ESortAxis and its name table

enum ESortAxis
{
    eSortAxisX = 0,
    eSortAxisY = 1,
    eSortAxisZ = 2,
    eSortAxisNegX = 3,
    eSortAxisNegY = 4,
    eSortAxisNegZ = 5,
    eSortAxisDefault = 6
};

// The names of the sort axes: "x", "y", "z", "-x", "-y", "-z", "default".
class CEnumClass_ESortAxis
{
public:
    // Empty for a value outside the table.
    static CString GetString(ESortAxis value);
    // Matches the six axis names regardless of letter case; anything else, "default" included, is the default.
    static ESortAxis GetEnumFromString(const CString& text);
    // Keeps the low 8 bits of each character.
    static ESortAxis GetEnumFromString(const CWString& text);
};

// [SECTION] CSortedSceneAtoms, CRenderPassSceneAtoms

// The atoms of one material in one pass, in the order they were filed.
class CSortedSceneAtoms
{
public:
    CSortedSceneAtoms(uintptr_t sortId, const CResourceObject_Material* material) : SortId(sortId), Material(material)
    {
    }

    void clear()
    {
        Atoms.clear();
        Settled = 0;
    }

    // Entries of atoms that died read null and are skipped.
    std::vector<CWeakPointer<CSceneAtom>> Atoms;
    // The entries a walk of the pass visits: those filed before it began. Between walks, all of them.
    size_t Settled = 0;
    uintptr_t SortId;
    // The material of the atom that made the bucket.
    CWeakPointer<const CResourceObject_Material> Material;
};

// One render pass of a priority group: buckets by ascending sort id. A bucket leaves with its last atom, and a few
// such are kept for the next new sort id, so an atom filed again where it was takes no block.
// Drawing walks the pass while drawables may file and take out atoms. While a walk is open the buckets and the
// positions of their entries stay put: an atom taken out leaves a null entry, one filed is appended past the settled
// entries and waits for the next walk. The last walk to close drops the null entries and the emptied buckets.
class CRenderPassSceneAtoms
{
public:
    // Keeps a walk open for its lifetime; walks may nest.
    class CWalk
    {
    public:
        explicit CWalk(CRenderPassSceneAtoms& pass) : Pass(pass) { ++Pass.Walks; }
        ~CWalk()
        {
            if (--Pass.Walks == 0 && Pass.Unsettled)
                Pass.Settle();
        }
        CWalk(const CWalk&) = delete;
        CWalk& operator=(const CWalk&) = delete;

    private:
        CRenderPassSceneAtoms& Pass;
    };

    using CBuckets = std::map<uintptr_t, std::unique_ptr<CSortedSceneAtoms>>;
    using iterator = CBuckets::iterator;
    using const_iterator = CBuckets::const_iterator;

    CRenderPassSceneAtoms() = default;
    CRenderPassSceneAtoms(const CRenderPassSceneAtoms&) = delete;
    CRenderPassSceneAtoms& operator=(const CRenderPassSceneAtoms&) = delete;
    // Names every drawable whose atoms are still filed and reports them before the buckets go.
    virtual ~CRenderPassSceneAtoms();

    iterator find(uintptr_t sortId) { return Buckets.find(sortId); }
    const_iterator find(uintptr_t sortId) const { return Buckets.find(sortId); }
    iterator begin() { return Buckets.begin(); }
    iterator end() { return Buckets.end(); }
    const_iterator begin() const { return Buckets.begin(); }
    const_iterator end() const { return Buckets.end(); }
    size_t size() const { return Buckets.size(); }
    bool empty() const { return Buckets.empty(); }

    // Appends the atom to the bucket of its sort id, making the bucket when needed, and links the atom to it.
    void insert(CSceneAtom* atom);
    // Takes the atom out of its sort id's bucket and clears its link; an emptied bucket is destroyed.
    void erase(CSceneAtom* atom);
    void clear();
    bool IsWalked() const { return Walks != 0; }

private:
    // Drops null entries and emptied buckets, and settles every entry.
    void Settle();
    // Takes the bucket out of the map, keeping it while there is room.
    iterator Drop(iterator bucket);

    CBuckets Buckets;
    static const size_t KeptBucketCount = 4;
    CBuckets::node_type KeptBuckets[KeptBucketCount];
    size_t KeptBucketsHeld = 0;
    unsigned int Walks = 0;
    // Something was filed or taken out during the open walk.
    bool Unsettled = false;
};

// [SECTION] CRenderPriorityGroup

class CRenderPriorityGroup
{
public:
    CRenderPriorityGroup(const CIndexedString& name, bool opaque, EProjectionType projection,
                         ETransformBasis transformBasis, unsigned int clearFlags)
        : Name(name), Projection(projection), ClearFlags(clearFlags), TransformBasis(transformBasis), Opaque(opaque)
    {
    }
    CRenderPriorityGroup(const CRenderPriorityGroup&) = delete;
    CRenderPriorityGroup& operator=(const CRenderPriorityGroup&) = delete;

    const CIndexedString& GetName() const { return Name; }
    bool IsOpaque() const { return Opaque; }
    // Orthographic groups are drawn in the scene graph's screen view.
    EProjectionType GetProjection() const { return Projection; }
    // Non-zero: depth and stencil are cleared before the group when something was drawn since the last clear.
    unsigned int GetClearFlags() const { return ClearFlags; }
    ETransformBasis GetTransformBasis() const { return TransformBasis; }

    CRenderPassSceneAtoms& GetPass(ERenderPass pass) { return Passes[pass]; }
    const CRenderPassSceneAtoms& GetPass(ERenderPass pass) const { return Passes[pass]; }

    // Distance and frustum culling apply to the group's atoms.
    bool Cull = true;
    ESortAxis SortAxis = eSortAxisDefault;
    // False: translucent atoms are ordered by view-space keys; true: by world-space keys.
    bool WorldSpaceSort = false;

private:
    CIndexedString Name;
    EProjectionType Projection;
    unsigned int ClearFlags;
    ETransformBasis TransformBasis;
    CRenderPassSceneAtoms Passes[RENDERPASS_Count];
    bool Opaque;
};
