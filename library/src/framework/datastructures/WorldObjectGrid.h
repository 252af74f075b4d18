#pragma once
// A register of world objects filed in a grid of their own over the X-Y plane: each object is filed once, by its
// bounds at the time, and its handle kept here until it leaves. Game components that answer "what is near this
// point" (rumble sources, blob-shadow receivers) keep one.

#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectGridPartition.h"

#include <map>
#include <memory>

class CWorldObjectGrid
{
public:
    using CGrid = CObjectGridPartition2D<CWorldObjectBase>;

    CWorldObjectGrid(float origin, float size, float cellSize) : Origin(origin), Size(size), CellSize(cellSize) {}
    // The handles go before the grid they point into.
    ~CWorldObjectGrid() { Clear(); }
    CWorldObjectGrid(const CWorldObjectGrid&) = delete;
    CWorldObjectGrid& operator=(const CWorldObjectGrid&) = delete;

    // Null until a grid is made.
    CGrid* GetGrid() const { return Grid.get(); }
    // A new, empty grid; the registered objects are filed in it again from their current bounds.
    void Rebuild()
    {
        for (auto& entry : Entries)
            if (Grid && entry.second)
                Grid->RemoveElement(*entry.second);
        Grid = std::make_unique<CGrid>(C2DVector(Origin, Origin), Size, Size, CellSize);
        for (auto& entry : Entries)
            entry.second.reset(Grid->AddElement(*entry.first));
    }
    // Every object and the grid are forgotten.
    void Clear()
    {
        Entries.clear();
        Grid.reset();
    }
    // Registered once: a second call keeps the first handle. A grid is made when there is none.
    void Add(CWorldObjectBase& object)
    {
        if (!Grid)
            Rebuild();
        if (!Entries.count(&object))
            Entries[&object].reset(Grid->AddElement(object));
    }
    // An object that is not registered is ignored.
    void Remove(CWorldObjectBase& object)
    {
        const auto found = Entries.find(&object);
        if (found == Entries.end())
            return;
        // Keep the object alive until the grid lets go of it and the entry is gone.
        const CSmartPointer<CWorldObjectBase> keep(&object);
        std::unique_ptr<CSpatialPartionerHandle<CWorldObjectBase>> handle = std::move(found->second);
        Entries.erase(found);
        if (Grid && handle)
            Grid->RemoveElement(*handle);
    }
    bool Has(CWorldObjectBase& object) const { return Entries.count(&object) != 0; }
    bool IsEmpty() const { return Entries.empty(); }
    size_t GetCount() const { return Entries.size(); }
    // Files every object again from its current bounds.
    void RehashAll()
    {
        if (!Grid)
            return;
        for (auto& entry : Entries)
            if (entry.first && entry.second)
                Grid->UpdateElement(*entry.second);
    }

private:
    float Origin;
    float Size;
    float CellSize;
    std::unique_ptr<CGrid> Grid;
    // Ordered by address; the handles are ours and belong to the current grid.
    std::map<CWorldObjectBase*, std::unique_ptr<CSpatialPartionerHandle<CWorldObjectBase>>> Entries;
};
