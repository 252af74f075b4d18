#pragma once
// A uniform grid of square boxes over the X-Y plane (Z plays no part). Each element is hashed into every grid box
// that the X-Y extent of its bounds overlaps, bounds outside the grid landing in the border boxes; queries visit the
// boxes that the query region overlaps and test the elements found there. Box c of row r is GridBoxes[c + r *
// NumBoxesX]. The grid boxes hold smart pointers, so a hashed element lives until it is removed or the grid goes.
// An element is hashed once per grid (the worlds never add an element twice), into a rectangle of boxes.
//
// One grid is used from one thread at a time, except for its ray casts, which take the grid's lock. Adding and
// re-hashing use scratch pads of their own for each thread, so different grids on different threads never share
// memory.
//
// [SECTION] CGridPartionerHandle<T>
// [SECTION] CObjectGridPartition2D<T>
// [SECTION] Hashing
// [SECTION] Adding, re-hashing and removing
// [SECTION] Queries

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/LogOutput.h"
#include "framework/core/SharedObject.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <list>
#include <memory>
#include <new>
#include <optional>
#include <vector>

// [SECTION] CGridPartionerHandle<T>

template <typename T> class CGridPartionerHandle : public CSpatialPartionerHandle<T>
{
public:
    using CSpatialPartionerHandle<T>::CSpatialPartionerHandle;

    // The grid boxes the element is hashed into, in hashing order.
    std::vector<unsigned int> BoxIndices;
};

// Failure reports shared by every instance.
namespace ObjectGridPartitionDetail
{
inline void ReportAssert(char const* expression, int line)
{
    RQWarning(false, expression, "library/src/framework/datastructures/ObjectGridPartition", line, "Assert!");
    RQDebugBreak();
}

inline void ReportFullPad(char const* operation)
{
    CLogOutput::Printf("WARNING: CObjectGridPartition2D::%s(): the results' scratch pad is full; the answers are "
                       "incomplete.\n",
                       operation);
}

// The column or row of a coordinate, clamped into 0 .. count - 1. Written so that NaN and values far outside the
// grid never reach the float-to-int conversion.
inline int Cell(float value, float origin, float boxSize, int count)
{
    float const f = (value - origin) / boxSize;
    if (!(f >= 1.0f))
        return 0;
    if (f >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<int>(f);
}

// The calling thread's pad for one operation, at least bytes large.
inline CMemScratchPad& ThreadPad(std::unique_ptr<CMemScratchPad>& pad, unsigned int bytes)
{
    if (!pad || pad->GetSize() < bytes)
        pad = std::make_unique<CMemScratchPad>(bytes);
    pad->Reset();
    return *pad;
}

// The elements a ray cast has tested: an open-addressed table of pointers in the results' pad, at most half full
// for the number of entries the visited boxes hold, so a lookup is one or two probes and no node is allocated per
// element.
template <typename T> class CTestedElements
{
public:
    CTestedElements(CMemScratchPad& pad, size_t entries)
    {
        size_t capacity = 16;
        while (capacity < entries * 2)
            capacity *= 2;
        if (capacity > 0x0FFFFFFFu / sizeof(T*))
            throw std::bad_alloc();
        Slots = static_cast<T const**>(pad.Allocate(static_cast<unsigned int>(capacity * sizeof(T*))));
        if (!Slots)
            throw std::bad_alloc();
        std::fill(Slots, Slots + capacity, nullptr);
        Mask = capacity - 1;
    }

    // The slot that holds the element, or the empty slot where it belongs.
    T const** Find(T const* element) const
    {
        size_t index = (reinterpret_cast<uintptr_t>(element) >> 4) * 0x9E3779B97F4A7C15ull & Mask;
        while (Slots[index] && Slots[index] != element)
            index = (index + 1) & Mask;
        return &Slots[index];
    }

private:
    T const** Slots = nullptr;
    size_t Mask = 0;
};

// Grids larger than this are refused: every system grid has at most a few thousand boxes.
constexpr long long MaxBoxes = 1 << 20;
} // namespace ObjectGridPartitionDetail

// [SECTION] CObjectGridPartition2D<T>

template <typename T> class CObjectGridPartition2D : public CObjectSpatialPartitionBase<T>
{
public:
    using CBoxIndices = std::vector<unsigned int, CScratchPadAllocator<unsigned int>>;
    using Handle = CSpatialPartionerHandle<T>;

    // A box's reference to an element, with the column and row of the first box of the element's rectangle (its
    // least column and row), so that a query over several boxes can tell where it meets the element first without a
    // search or a division.
    class CEntry : public CSmartPointer<T>
    {
    public:
        using CSmartPointer<T>::CSmartPointer;
        using CSmartPointer<T>::operator=;
        int FirstColumn = 0;
        int FirstRow = 0;
    };

    class CGridBox
    {
    public:
        // Oldest first.
        std::list<CEntry> Elements;
    };

    // int(width / box size) columns and int(height / box size) rows of empty boxes.
    CObjectGridPartition2D(C2DVector const& origin, float width, float height, float boxSize);

    bool UpdateElement(Handle& handle) override;
    unsigned int GetElementsInRadius(C3DVector const& centre, float radius,
                                     CSpatialSearchResults<T>& results) const override;
    // Several radius queries in one walk of the boxes they cover: results[i] gets what GetElementsInRadius(
    // centres[i], radii[i], *results[i]) would append, in the same order. Neighbouring queries (a body's wheels)
    // walk the shared boxes' lists once rather than once each.
    void GetElementsInRadii(C3DVector const* centres, float const* radii, unsigned int count,
                            CSpatialSearchResults<T>* const* results) const;
    unsigned int GetElementsInBox(C3DBox const& box, CSpatialSearchResults<T>& results) const override;
    unsigned int GetAllElements(CSpatialSearchResults<T>& results) const override;
    bool RayCast(C3DVector const& start, C3DVector const& end, CSpatialSearchResults<T>& results) const override;
    bool RayCast(CPhysicsRayBase& ray, CSpatialSearchResults<T>& results) const override;
    CGridPartionerHandle<T>* CreateHandle(T& element) override;
    bool InternalAddElement(Handle& handle) override;
    bool InternalRemoveElement(Handle& handle) override;

    // Calls visit(element) for every live entry of the boxes that the region covers, box by box and oldest first:
    // an element in several of them is visited once per box. Takes no memory and no lock, so it suits a
    // per-object query on the grid's own thread. Visits nothing on a grid without boxes or for an inverted region.
    template <typename Visit> void ForEachInRegion(C3DBox const& region, Visit visit) const;
    // Calls visit(element) once for every live element whose bounds' centre lies closer to the centre (planar) than
    // the radius plus the element's bounding radius, in the order GetElementsInRadius lists them. Takes no memory and
    // no lock; visits nothing on a grid without boxes.
    template <typename Visit> void ForEachInRadius(C3DVector const& centre, float radius, Visit visit) const;

    // The most queries GetElementsInRadii answers in one walk; more are answered in walks of this many.
    static constexpr unsigned int MaxRadiiPerWalk = 8;

    // Appends the indices of the grid boxes that the box covers, row by row; returns the vector's size. A box whose
    // minimum exceeds its maximum in X or Y covers none, and neither does anything on a grid without boxes.
    int GetBoxesToHashTo(C3DBox const& box, CBoxIndices& boxes) const;

    C2DVector Origin;
    float BoxSize;
    int NumBoxesX;
    int NumBoxesY;
    // Held by the ray casts for their whole run.
    mutable CThreadCriticalSection CriticalSection;
    std::vector<CGridBox> GridBoxes;

private:
    // List nodes of entries taken out of boxes, kept empty for the next entry: an element that moves from box to
    // box takes no heap memory once the grid has had as many entries as it needs.
    std::list<CEntry> SpareEntries;
    static constexpr size_t SpareEntriesPerElement = 3;
    // Runs one query: hashes the region into grid boxes (indices from the results' pad), shows them to prepare,
    // then visits every live entry of each box, box by box and oldest first, with the element and the box's index. A
    // full pad ends the query early with a warning; expression is the assertion reported for a bad box index.
    template <typename Prepare, typename Visit>
    void VisitRegion(C3DBox const& region, CSpatialSearchResults<T>& results, char const* operation,
                     char const* expression, Prepare prepare, Visit visit) const;
    // A pad that holds the index list of any element of this grid.
    unsigned int HashingPadSize() const
    {
        return std::max(16000u, static_cast<unsigned int>(GridBoxes.size()) * 4 + 256);
    }
    // The boxes of the element's current bounds, in the given per-thread pad (reset first).
    CBoxIndices CurrentBoxes(T const& element, std::unique_ptr<CMemScratchPad>& pad) const
    {
        CMemScratchPad& scratch = ObjectGridPartitionDetail::ThreadPad(pad, HashingPadSize());
        CBoxIndices boxes{CScratchPadAllocator<unsigned int>(&scratch)};
        boxes.reserve(10);
        GetBoxesToHashTo(element.GetBounds(), boxes);
        return boxes;
    }
    // Appends a reference to the element to each listed box.
    void HashInto(T& element, CBoxIndices const& boxes);
    static bool SameIndices(std::vector<unsigned int> const& stored, CBoxIndices const& boxes)
    {
        return stored.size() == boxes.size() && std::equal(stored.begin(), stored.end(), boxes.begin());
    }
};

template <typename T>
CObjectGridPartition2D<T>::CObjectGridPartition2D(C2DVector const& origin, float width, float height, float boxSize)
    : Origin(origin), BoxSize(boxSize), NumBoxesX(0), NumBoxesY(0)
{
    // Computed in double so that nothing overflows the conversion; a grid that makes no sense gets no boxes.
    double const columns = static_cast<double>(width) / boxSize;
    double const rows = static_cast<double>(height) / boxSize;
    if (!(boxSize > 0.0f) || !(columns >= 1.0) || !(rows >= 1.0) ||
        !(std::floor(columns) * std::floor(rows) <= static_cast<double>(ObjectGridPartitionDetail::MaxBoxes)))
    {
        CLogOutput::Printf("ERROR: CObjectGridPartition2D: %g x %g with boxes of %g makes no grid.\n",
                           static_cast<double>(width), static_cast<double>(height), static_cast<double>(boxSize));
        return;
    }
    NumBoxesX = static_cast<int>(columns);
    NumBoxesY = static_cast<int>(rows);
    GridBoxes.resize(static_cast<size_t>(NumBoxesX) * static_cast<size_t>(NumBoxesY));
}

template <typename T> CGridPartionerHandle<T>* CObjectGridPartition2D<T>::CreateHandle(T& element)
{
    return new CGridPartionerHandle<T>(element, *this);
}

// [SECTION] Hashing

template <typename T> int CObjectGridPartition2D<T>::GetBoxesToHashTo(C3DBox const& box, CBoxIndices& boxes) const
{
    using ObjectGridPartitionDetail::Cell;
    if (GridBoxes.empty())
    {
        ObjectGridPartitionDetail::ReportAssert("box_index<GridBoxes.size()", __LINE__);
        return static_cast<int>(boxes.size());
    }
    if (box.Min.X > box.Max.X || box.Min.Y > box.Max.Y)
        return static_cast<int>(boxes.size());
    int const minX = Cell(box.Min.X, Origin.X, BoxSize, NumBoxesX);
    int const maxX = Cell(box.Max.X, Origin.X, BoxSize, NumBoxesX);
    int const minY = Cell(box.Min.Y, Origin.Y, BoxSize, NumBoxesY);
    int const maxY = Cell(box.Max.Y, Origin.Y, BoxSize, NumBoxesY);
    if (minX > maxX || minY > maxY)
        return static_cast<int>(boxes.size());
    boxes.reserve(boxes.size() + static_cast<size_t>(maxX - minX + 1) * static_cast<size_t>(maxY - minY + 1));
    for (int row = minY; row <= maxY; ++row)
        for (int column = minX; column <= maxX; ++column)
        {
            unsigned int const box_index = static_cast<unsigned int>(column + row * NumBoxesX);
            if (box_index < GridBoxes.size())
                boxes.push_back(box_index);
            else
                ObjectGridPartitionDetail::ReportAssert("box_index<GridBoxes.size()", __LINE__);
        }
    return static_cast<int>(boxes.size());
}

// [SECTION] Adding, re-hashing and removing

template <typename T> void CObjectGridPartition2D<T>::HashInto(T& element, CBoxIndices const& boxes)
{
    // Row by row, so the first index is the rectangle's corner of least column and row.
    unsigned int const first = boxes.empty() ? 0 : boxes.front();
    int const firstColumn = static_cast<int>(first % static_cast<unsigned int>(NumBoxesX));
    int const firstRow = static_cast<int>(first / static_cast<unsigned int>(NumBoxesX));
    for (unsigned int index : boxes)
    {
        if (index >= GridBoxes.size())
        {
            ObjectGridPartitionDetail::ReportAssert("boxes[i]<(int)GridBoxes.size()", __LINE__);
            continue;
        }
        std::list<CEntry>& elements = GridBoxes[index].Elements;
        if (SpareEntries.empty())
            elements.emplace_back(&element);
        else
        {
            elements.splice(elements.end(), SpareEntries, SpareEntries.begin());
            elements.back() = &element;
        }
        elements.back().FirstColumn = firstColumn;
        elements.back().FirstRow = firstRow;
    }
}

template <typename T> bool CObjectGridPartition2D<T>::InternalAddElement(Handle& handle)
{
    if (handle.Partitioner != this || GridBoxes.empty())
        return false;
    thread_local std::unique_ptr<CMemScratchPad> pad;
    CBoxIndices const boxes = CurrentBoxes(*handle.Element, pad);
    HashInto(*handle.Element, boxes);
    auto& gridHandle = static_cast<CGridPartionerHandle<T>&>(handle);
    // Room for an element that moves onto a corner of four boxes, in the handle and among the spare entries.
    gridHandle.BoxIndices.reserve(SpareEntriesPerElement + 1);
    if (!SameIndices(gridHandle.BoxIndices, boxes))
        gridHandle.BoxIndices.assign(boxes.begin(), boxes.end());
    while (SpareEntries.size() < SpareEntriesPerElement * (this->AllElements.size() + 1))
        SpareEntries.emplace_back();
    {
        // The element's list of references grows once here to hold the entries of four boxes; the holes they
        // leave are filled by later entries.
        CSmartPointer<T> const more[SpareEntriesPerElement] = {handle.Element, handle.Element, handle.Element};
        (void)more;
    }
    return false;
}

template <typename T> bool CObjectGridPartition2D<T>::UpdateElement(Handle& handle)
{
    if (handle.Partitioner != this || GridBoxes.empty())
        return false;
    thread_local std::unique_ptr<CMemScratchPad> pad;
    CBoxIndices const boxes = CurrentBoxes(*handle.Element, pad);
    auto& gridHandle = static_cast<CGridPartionerHandle<T>&>(handle);
    if (SameIndices(gridHandle.BoxIndices, boxes))
        return false;
    // The grid's references may be the element's only ones: keep it alive while they are swapped.
    CSmartPointer<T> const keepAlive(handle.Element);
    this->InternalRemoveElement(handle);
    HashInto(*handle.Element, boxes);
    gridHandle.BoxIndices.assign(boxes.begin(), boxes.end());
    return false;
}

template <typename T> bool CObjectGridPartition2D<T>::InternalRemoveElement(Handle& handle)
{
    if (handle.Partitioner != this)
        return false;
    // Only pointer values are compared: letting go of the last reference may delete the element.
    T* const element = handle.Element;
    for (unsigned int index : static_cast<CGridPartionerHandle<T>&>(handle).BoxIndices)
    {
        if (index >= GridBoxes.size())
            continue;
        std::list<CEntry>& elements = GridBoxes[index].Elements;
        auto const found = std::find_if(elements.begin(), elements.end(),
                                        [element](CEntry const& entry) { return entry.Get() == element; });
        if (found != elements.end())
        {
            SpareEntries.splice(SpareEntries.end(), elements, found);
            SpareEntries.back() = nullptr;
        }
    }
    // Elements that come and go do not make the spare entries grow for ever.
    while (SpareEntries.size() > (SpareEntriesPerElement + 1) * this->AllElements.size() + 16)
        SpareEntries.pop_back();
    return false;
}

// [SECTION] Queries

template <typename T>
template <typename Prepare, typename Visit>
void CObjectGridPartition2D<T>::VisitRegion(C3DBox const& region, CSpatialSearchResults<T>& results,
                                            char const* operation, char const* expression, Prepare prepare,
                                            Visit visit) const
{
    try
    {
        CBoxIndices boxes{CScratchPadAllocator<unsigned int>(results.ScratchPad)};
        boxes.reserve(500);
        GetBoxesToHashTo(region, boxes);
        prepare(boxes);
        for (unsigned int index : boxes)
        {
            if (index >= GridBoxes.size())
            {
                ObjectGridPartitionDetail::ReportAssert(expression, __LINE__);
                continue;
            }
            for (CEntry const& entry : GridBoxes[index].Elements)
                if (T* const element = entry.Get())
                    visit(element, entry, index);
        }
    }
    catch (std::bad_alloc const&)
    {
        ObjectGridPartitionDetail::ReportFullPad(operation);
    }
}

template <typename T>
template <typename Visit>
void CObjectGridPartition2D<T>::ForEachInRegion(C3DBox const& region, Visit visit) const
{
    using ObjectGridPartitionDetail::Cell;
    if (GridBoxes.empty() || region.Min.X > region.Max.X || region.Min.Y > region.Max.Y)
        return;
    int const minX = Cell(region.Min.X, Origin.X, BoxSize, NumBoxesX);
    int const maxX = Cell(region.Max.X, Origin.X, BoxSize, NumBoxesX);
    int const minY = Cell(region.Min.Y, Origin.Y, BoxSize, NumBoxesY);
    int const maxY = Cell(region.Max.Y, Origin.Y, BoxSize, NumBoxesY);
    for (int row = minY; row <= maxY; ++row)
        for (int column = minX; column <= maxX; ++column)
        {
            size_t const index = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(NumBoxesX);
            for (CEntry const& entry : GridBoxes[index].Elements)
                if (T* const element = entry.Get())
                    visit(element);
        }
}

template <typename T>
unsigned int CObjectGridPartition2D<T>::GetElementsInBox(C3DBox const& query, CSpatialSearchResults<T>& results) const
{
    // No check for repeats: an element in several visited boxes is listed once per box. Touching counts.
    VisitRegion(query, results, "GetElementsInBox", "boxes[i]<GridBoxes.size()", [](CBoxIndices const&) {},
                [&](T* element, CEntry const&, unsigned int) {
                    C3DBox const& bounds = element->GetBounds();
                    if (bounds.Valid && query.Valid && !(query.Max.X < bounds.Min.X) &&
                        !(query.Min.X > bounds.Max.X) && !(query.Max.Y < bounds.Min.Y) &&
                        !(query.Min.Y > bounds.Max.Y))
                        results.Results.push_back(CSpatialSearchResult<T>(element));
                });
    return static_cast<unsigned int>(results.Results.size());
}

template <typename T>
template <typename Visit>
void CObjectGridPartition2D<T>::ForEachInRadius(C3DVector const& centre, float radius, Visit visit) const
{
    using ObjectGridPartitionDetail::Cell;
    if (GridBoxes.empty())
        return;
    // The query's planar square, grown from the centre by its lower then its upper corner as a C3DBox grows by
    // points (a radius that is not a number leaves the centre alone).
    float minX = centre.X, maxX = centre.X, minY = centre.Y, maxY = centre.Y;
    auto const grow = [](float value, float& low, float& high) {
        if (value > high)
            high = value;
        else if (value < low)
            low = value;
    };
    grow(centre.X - radius, minX, maxX);
    grow(centre.Y - radius, minY, maxY);
    grow(centre.X + radius, minX, maxX);
    grow(centre.Y + radius, minY, maxY);
    // Each element is visited once, at its first discovery: in the first of its boxes that the query visits, which
    // (boxes being visited row by row) is the one at the least column and row of both rectangles. The test decides
    // the same in every box, so the other boxes need no search of the answers.
    int const queryColumn = Cell(minX, Origin.X, BoxSize, NumBoxesX);
    int const lastColumn = Cell(maxX, Origin.X, BoxSize, NumBoxesX);
    int const queryRow = Cell(minY, Origin.Y, BoxSize, NumBoxesY);
    int const lastRow = Cell(maxY, Origin.Y, BoxSize, NumBoxesY);
    for (int row = queryRow; row <= lastRow; ++row)
        for (int column = queryColumn; column <= lastColumn; ++column)
        {
            size_t const index = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(NumBoxesX);
            // An entry's first box is never after the box it is in, so in the query's first column (row) every entry
            // is met first there, and further on only those whose rectangle starts there.
            int const columnFrom = column == queryColumn ? std::numeric_limits<int>::min() : column;
            int const rowFrom = row == queryRow ? std::numeric_limits<int>::min() : row;
            for (CEntry const& entry : GridBoxes[index].Elements)
            {
                if (entry.FirstColumn < columnFrom || entry.FirstRow < rowFrom)
                    continue;
                T* const element = entry.Get();
                if (!element)
                    continue;
                C3DBox const& bounds = element->GetBounds();
                // The cached radius read in place: the call is only needed to work it out.
                float const reach =
                    radius + (bounds.BoundingRadius < 0.0f ? bounds.GetBoundingRadius() : bounds.BoundingRadius);
                float const dx = bounds.Centre.X - centre.X;
                float const dy = bounds.Centre.Y - centre.Y;
                if (reach * reach > dx * dx + dy * dy)
                    visit(element);
            }
        }
}

template <typename T>
unsigned int CObjectGridPartition2D<T>::GetElementsInRadius(C3DVector const& centre, float radius,
                                                           CSpatialSearchResults<T>& results) const
{
    if (GridBoxes.empty())
    {
        ObjectGridPartitionDetail::ReportAssert("box_index<GridBoxes.size()", __LINE__);
        return static_cast<unsigned int>(results.Results.size());
    }
    // Answers already in the list when the query starts count too; only those are searched.
    size_t const earlier = results.Results.size();
    auto const lastEarlier = earlier ? std::prev(results.Results.end()) : results.Results.end();
    try
    {
        ForEachInRadius(centre, radius, [&](T* element) {
            if (earlier == 0 ||
                std::none_of(results.Results.begin(), std::next(lastEarlier),
                             [element](CSpatialSearchResult<T> const& r) { return r.Element == element; }))
                results.Results.push_back(CSpatialSearchResult<T>(element));
        });
    }
    catch (std::bad_alloc const&)
    {
        ObjectGridPartitionDetail::ReportFullPad("GetElementsInRadius");
    }
    return static_cast<unsigned int>(results.Results.size());
}

template <typename T>
void CObjectGridPartition2D<T>::GetElementsInRadii(C3DVector const* centres, float const* radii, unsigned int count,
                                                   CSpatialSearchResults<T>* const* results) const
{
    using ObjectGridPartitionDetail::Cell;
    // Each query keeps GetElementsInRadius's rule: an element is listed in the first of its boxes that the query
    // covers, and only the answers there before the query are searched for repeats. The shared walk goes row by row
    // over the boxes all the queries cover, so each query meets its own boxes, and their entries, in its own order.
    struct CQuery
    {
        C3DVector Centre;
        float Radius = 0.0f;
        CSpatialSearchResults<T>* Results = nullptr;
        int MinColumn = 0, MaxColumn = -1, MinRow = 0, MaxRow = -1;
        size_t Earlier = 0;
        typename CSpatialSearchResults<T>::CResultList::const_iterator EndOfEarlier;
    };
    for (unsigned int start = 0; start < count; start += MaxRadiiPerWalk)
    {
        unsigned int const batch = std::min(count - start, MaxRadiiPerWalk);
        // One query, a grid without boxes or an inverted region: the plain query says what it says.
        bool plain = batch == 1 || GridBoxes.empty();
        CQuery queries[MaxRadiiPerWalk];
        int minColumn = NumBoxesX, maxColumn = -1, minRow = NumBoxesY, maxRow = -1;
        for (unsigned int i = 0; i < batch && !plain; ++i)
        {
            CQuery& q = queries[i];
            q.Centre = centres[start + i];
            q.Radius = radii[start + i];
            q.Results = results[start + i];
            C3DBox query(q.Centre);
            query += C3DVector(q.Centre.X - q.Radius, q.Centre.Y - q.Radius, q.Centre.Z);
            query += C3DVector(q.Centre.X + q.Radius, q.Centre.Y + q.Radius, q.Centre.Z);
            if (query.Min.X > query.Max.X || query.Min.Y > query.Max.Y)
            {
                plain = true;
                break;
            }
            q.MinColumn = Cell(query.Min.X, Origin.X, BoxSize, NumBoxesX);
            q.MaxColumn = Cell(query.Max.X, Origin.X, BoxSize, NumBoxesX);
            q.MinRow = Cell(query.Min.Y, Origin.Y, BoxSize, NumBoxesY);
            q.MaxRow = Cell(query.Max.Y, Origin.Y, BoxSize, NumBoxesY);
            minColumn = std::min(minColumn, q.MinColumn);
            maxColumn = std::max(maxColumn, q.MaxColumn);
            minRow = std::min(minRow, q.MinRow);
            maxRow = std::max(maxRow, q.MaxRow);
            q.Earlier = q.Results->Results.size();
            q.EndOfEarlier = q.Results->Results.end();
            if (q.Earlier)
                q.EndOfEarlier = std::prev(q.EndOfEarlier);
        }
        if (plain)
        {
            for (unsigned int i = 0; i < batch; ++i)
                GetElementsInRadius(centres[start + i], radii[start + i], *results[start + i]);
            continue;
        }
        // A circle round all the queries' circles: an entry well outside it fails every query's test, which spares
        // the per-query tests for most entries of a crowded box. Kept in double and given a margin far beyond the
        // tests' rounding, so it never turns away what a test would take; NaN and infinity fall through to them.
        double aroundX = 0.0, aroundY = 0.0;
        for (unsigned int i = 0; i < batch; ++i)
        {
            aroundX += queries[i].Centre.X;
            aroundY += queries[i].Centre.Y;
        }
        aroundX /= batch;
        aroundY /= batch;
        double around = 0.0;
        for (unsigned int i = 0; i < batch; ++i)
        {
            double const dx = queries[i].Centre.X - aroundX;
            double const dy = queries[i].Centre.Y - aroundY;
            around = std::max(around, std::sqrt(dx * dx + dy * dy) + queries[i].Radius);
        }
        double const scale = std::fabs(aroundX) + std::fabs(aroundY) + around;
        try
        {
            for (int row = minRow; row <= maxRow; ++row)
                for (int column = minColumn; column <= maxColumn; ++column)
                {
                    // The queries that cover this box.
                    CQuery* covering[MaxRadiiPerWalk];
                    unsigned int covers = 0;
                    for (unsigned int i = 0; i < batch; ++i)
                    {
                        CQuery& q = queries[i];
                        if (column >= q.MinColumn && column <= q.MaxColumn && row >= q.MinRow && row <= q.MaxRow)
                            covering[covers++] = &q;
                    }
                    if (covers == 0)
                        continue;
                    size_t const box = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(NumBoxesX);
                    for (CEntry const& entry : GridBoxes[box].Elements)
                    {
                        T* const element = entry.Get();
                        if (!element)
                            continue;
                        C3DBox const& bounds = element->GetBounds();
                        float const boundingRadius = bounds.GetBoundingRadius();
                        double const dx = bounds.Centre.X - aroundX;
                        double const dy = bounds.Centre.Y - aroundY;
                        double const reach = around + boundingRadius + 1.0 +
                                             1e-4 * (scale + std::fabs(bounds.Centre.X) +
                                                     std::fabs(bounds.Centre.Y) + boundingRadius);
                        if (dx * dx + dy * dy > reach * reach)
                            continue;
                        for (unsigned int c = 0; c < covers; ++c)
                        {
                            CQuery& q = *covering[c];
                            if (column != std::max(entry.FirstColumn, q.MinColumn) ||
                                row != std::max(entry.FirstRow, q.MinRow))
                                continue;
                            float const reach = q.Radius + boundingRadius;
                            float const dx = bounds.Centre.X - q.Centre.X;
                            float const dy = bounds.Centre.Y - q.Centre.Y;
                            if (!(reach * reach > dx * dx + dy * dy))
                                continue;
                            auto& list = q.Results->Results;
                            if (q.Earlier == 0 ||
                                std::none_of(list.cbegin(), std::next(q.EndOfEarlier),
                                             [element](CSpatialSearchResult<T> const& r) { return r.Element == element; }))
                                list.push_back(CSpatialSearchResult<T>(element));
                        }
                    }
                }
        }
        catch (std::bad_alloc const&)
        {
            ObjectGridPartitionDetail::ReportFullPad("GetElementsInRadii");
        }
    }
}

template <typename T>
unsigned int CObjectGridPartition2D<T>::GetAllElements(CSpatialSearchResults<T>& results) const
{
    try
    {
        for (T* element : this->AllElements)
            results.Results.push_back(CSpatialSearchResult<T>(element));
    }
    catch (std::bad_alloc const&)
    {
        ObjectGridPartitionDetail::ReportFullPad("GetAllElements");
    }
    return static_cast<unsigned int>(results.Results.size());
}

template <typename T>
bool CObjectGridPartition2D<T>::RayCast(C3DVector const& start, C3DVector const& end,
                                        CSpatialSearchResults<T>& results) const
{
    CPhysicsRay_Line3D ray(start, end);
    return RayCast(ray, results);
}

template <typename T>
bool CObjectGridPartition2D<T>::RayCast(CPhysicsRayBase& ray, CSpatialSearchResults<T>& results) const
{
    CThreadCriticalSection::CScopedLock const lock(CriticalSection);
    // The grid boxes the ray's bounds cover, row by row; the ray is not stepped from box to box.
    std::optional<ObjectGridPartitionDetail::CTestedElements<T>> tested;
    VisitRegion(
        ray.GetBounds(), results, "RayCast", "boxes[i]<(int)GridBoxes.size()",
        [&](CBoxIndices const& boxes) {
            size_t entries = 0;
            for (unsigned int index : boxes)
                entries += index < GridBoxes.size() ? GridBoxes[index].Elements.size() : 0;
            tested.emplace(*results.ScratchPad, entries);
        },
        [&](T* element, CEntry const&, unsigned int) {
            T const** const slot = tested->Find(element);
            if (*slot)
                return;
            CRayCastResult hit;
            if (element->RayCast(ray, hit))
            {
                // Sorted by time; equal times keep their order of discovery.
                auto const later =
                    std::find_if(results.Results.begin(), results.Results.end(),
                                 [&hit](CSpatialSearchResult<T> const& r) { return r.Time > hit.HitTime; });
                results.Results.insert(later, CSpatialSearchResult<T>(element, hit.HitTime, hit.HitNormal));
            }
            *slot = element;
        });
    return !results.Results.empty();
}
