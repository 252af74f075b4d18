#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"
#include "support/AllocationCounter.h"
#include "support/CheckReports.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <algorithm>
#include <thread>
#include <vector>

namespace
{
// A collision element with bounds set by the test and a scripted ray test.
class CTestElement : public CPhysicsElement_Simple
{
public:
    // A negative hit time scripts a miss, so an element is missed by rays unless the test passes a
    // time; 0 would count as a hit.
    explicit CTestElement(C3DBox const& bounds, float hitTime = -1.0f) : HitTime(hitTime) { WorldBounds = bounds; }
    // Outside any world: only the bounds change.
    void SetBounds(C3DBox const& bounds) override { WorldBounds = bounds; }

    bool RayCast(CPhysicsRayBase&, CRayCastResult& result) const override
    {
        // Counted before the hit is decided, so misses count too and a test can tell an element
        // that was tested from one that was skipped.
        ++RayTests;
        // The grid hands over a fresh record.
        EXPECT_EQ(result.HitTime, 1.0f);
        // With one record reused across elements, a hit at 0.5 would still be in it when the next
        // element is tested, and these two checks would fail.
        EXPECT_EQ(result.HitIndex, -1);
        if (HitTime < 0.0f)
            return false;
        result.HitTime = HitTime;
        // The time is repeated in the normal's Z, so a test can see that the normal and time of an
        // answer come from the same hit.
        result.HitNormal = C3DVector(0, 0, HitTime);
        return true;
    }

    float HitTime;
    // Mutable because the ray test is const.
    mutable int RayTests = 0;
};

// Builds bounds from X and Y alone, with Z running from 0 to 1. That one unit of height enters the
// bounding radius, which matters where a test works close to the edge of a circle. Minimum and
// maximum are passed on as given, so a test can build an inverted box on purpose.
C3DBox Box(float minX, float minY, float maxX, float maxY)
{
    return C3DBox(C3DVector(minX, minY, 0), C3DVector(maxX, maxY, 1));
}

using CGrid = CObjectGridPartition2D<CPhysicsElementBase>;
using CResults = CSpatialSearchResults<CPhysicsElementBase>;

// The world's default grid: 20 x 20 boxes of 1000 from (-10000, -10000).
std::unique_ptr<CGrid> DefaultGrid()
{
    // Boxes are numbered row by row, so the index is row * 20 + column. The point (0, 0) lies
    // 10000 from the origin on both axes, which is column 10, row 10 and box 210.
    return std::make_unique<CGrid>(C2DVector(-10000, -10000), 20000.0f, 20000.0f, 1000.0f);
}

// Asks the grid itself which boxes a region hashes to. A test comparing against this proves
// agreement with the hashing, not that the hashing is right; the literal lists in the first test
// do that.
std::vector<unsigned int> BoxesOf(CGrid const& grid, C3DBox const& box)
{
    // Declared before the index list, which allocates from it, so the pad is destroyed last. The
    // indices are copied into an ordinary vector before both go.
    CMemScratchPad pad(4096);
    CGrid::CBoxIndices boxes{CScratchPadAllocator<unsigned int>(&pad)};
    grid.GetBoxesToHashTo(box, boxes);
    return std::vector<unsigned int>(boxes.begin(), boxes.end());
}

// Strips the answers down to their elements, keeping order, repeats and null entries, so that a
// comparison also catches a wrong order or a duplicate.
std::vector<CPhysicsElementBase*> ElementsOf(CResults const& results)
{
    std::vector<CPhysicsElementBase*> elements;
    for (auto const& r : results.Results)
        elements.push_back(r.Element);
    return elements;
}

// Counts how often the element is listed in one box, so a double entry shows up as 2 instead of
// passing as present. The index is not checked and must be below the number of boxes.
unsigned int CountInBox(CGrid const& grid, unsigned int index, CPhysicsElementBase const* element)
{
    unsigned int count = 0;
    for (auto const& entry : grid.GridBoxes[index].Elements)
        count += entry.Get() == element;
    return count;
}
} // namespace

TEST(ObjectGridPartition, HashesBoundsIntoTheCoveredBoxesClampingAtTheBorder)
{
    auto const grid = DefaultGrid();
    EXPECT_EQ(grid->NumBoxesX, 20);
    EXPECT_EQ(grid->NumBoxesY, 20);
    EXPECT_EQ(grid->GridBoxes.size(), 400u);
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // Each case pairs bounds with the exact indices expected, in order. For example (9500, 0) to
    // (10500, 10) gives column 19 for 9500 and column 20, clamped to 19, for 10500; in row 10 that
    // is the single box 10 * 20 + 19 = 219.
    struct Case
    {
        C3DBox box;
        std::vector<unsigned int> boxes;
    } const cases[] = {
        {Box(9500, 0, 10500, 10), {219}},                // both X values clamp to the last column
        {Box(-7000, -10000, -7000, -10000), {3}},        // on an edge: the higher box
        {Box(-10500, -10999, -10400, -10100), {0}},      // below the origin: column and row 0
        {Box(-9500, -9500, -8500, -8500), {0, 1, 20, 21}}, // row by row
        {C3DBox::NullBox, {210}},                          // invalid, hashed by its zeros
        {Box(500, 0, -500, 10), {}},                       // min above max
        {Box(-inf, nan, inf, nan), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(BoxesOf(*grid, c.box), c.boxes) << c.box.Min.X << " " << c.box.Min.Y;
}

TEST(ObjectGridPartition, AddUpdateAndRemoveKeepBoxesAndHandlesInStep)
{
    auto grid = DefaultGrid();
    CSmartPointer<CTestElement> element(new CTestElement(Box(-9500, -9500, -8500, -9400)));
    // Watches the element without owning it, so the test can see the moment the last strong
    // reference goes.
    CWeakPointer<CTestElement> watch(element.Get());
    std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>> handle(grid->AddElement(*element));
    // The grid hands out its handle as the base type; the list of boxes the element was hashed
    // into is on the derived one.
    auto& gridHandle = static_cast<CGridPartionerHandle<CPhysicsElementBase>&>(*handle);
    EXPECT_EQ(handle->Element, element.Get());
    EXPECT_EQ(handle->Partitioner, grid.get());
    EXPECT_EQ(gridHandle.BoxIndices, (std::vector<unsigned int>{0, 1}));
    EXPECT_EQ(CountInBox(*grid, 0, element), 1u);
    EXPECT_EQ(CountInBox(*grid, 1, element), 1u);
    EXPECT_EQ(grid->AllElements.size(), 1u);

    // Moving within the same boxes changes nothing.
    element->SetBounds(Box(-9400, -9500, -8600, -9300));
    // Both X ends stay in columns 0 and 1 and Y stays in row 0, so the box list is the same and
    // the update reports false. The size check below shows that no second entry was added.
    EXPECT_FALSE(grid->UpdateElement(*handle));
    EXPECT_EQ(gridHandle.BoxIndices, (std::vector<unsigned int>{0, 1}));
    EXPECT_EQ(grid->GridBoxes[0].Elements.size(), 1u);

    // Moving elsewhere leaves the old boxes.
    element->SetBounds(Box(0, 0, 10, 10));
    grid->UpdateElement(*handle);
    EXPECT_EQ(gridHandle.BoxIndices, (std::vector<unsigned int>{210}));
    EXPECT_EQ(CountInBox(*grid, 0, element), 0u);
    EXPECT_EQ(CountInBox(*grid, 1, element), 0u);
    EXPECT_EQ(CountInBox(*grid, 210, element), 1u);

    // The grid keeps the element alive until it is removed.
    element = nullptr;
    // The test's own reference is gone, so only the grid can be keeping the element alive here.
    EXPECT_NE(watch.Get(), nullptr);
    auto other = DefaultGrid();
    // A grid refuses a handle made by another grid, and the refusal must leave the owning grid's
    // element in place for the real removal below.
    EXPECT_FALSE(other->RemoveElement(*handle));
    EXPECT_EQ(grid->AllElements.size(), 1u);
    EXPECT_TRUE(grid->RemoveElement(*handle));
    // Null now shows that the removal gave up the grid's last strong reference, the ones in the
    // boxes included; one left behind would keep the element alive.
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_TRUE(grid->AllElements.empty());
    EXPECT_TRUE(grid->GridBoxes[210].Elements.empty());
    EXPECT_EQ(handle->Partitioner, grid.get()); // the handle survives for its owner to delete
}

TEST(ObjectGridPartition, AnElementCrossingBoxesTakesNoHeapMemoryOnceAdded)
{
    auto grid = DefaultGrid();
    CSmartPointer<CTestElement> element(new CTestElement(Box(-9500, -9500, -9400, -9400)));
    std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>> handle(grid->AddElement(*element));
    auto& gridHandle = static_cast<CGridPartionerHandle<CPhysicsElementBase>&>(*handle);
    // One box, a corner of four, an edge of two, and back.
    const C3DBox places[] = {Box(-9500, -9500, -9400, -9400), Box(-9050, -9050, -8950, -8950),
                             Box(-9050, -9500, -8950, -9400)};
    // Built before the allocation count is taken, because filling these vectors uses the heap.
    const std::vector<unsigned int> boxes[] = {{0}, {0, 1, 20, 21}, {0, 1}};
    // The thread's hashing pad is made by its first update.
    grid->UpdateElement(*handle);
    // Taken after one update, so the one-time cost of the thread's pad stays out of the
    // measurement.
    const size_t before = AllocationCounter::Count();
    // Three rounds make the element grow from one box to four and shrink again repeatedly, so
    // storage given up on shrinking and allocated again on growing would show in the count.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 3; ++i)
        {
            element->SetBounds(places[i]);
            grid->UpdateElement(*handle);
            EXPECT_EQ(gridHandle.BoxIndices, boxes[i]);
            // The four boxes are the union of all three places, so an entry left behind in a box
            // the element has moved out of is caught as well as a missing one.
            for (unsigned int box : {0u, 1u, 20u, 21u})
                EXPECT_EQ(CountInBox(*grid, box, element),
                          std::count(boxes[i].begin(), boxes[i].end(), box) ? 1u : 0u);
        }
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_TRUE(grid->RemoveElement(*handle));
}

TEST(ObjectGridPartition, RemovingAForeignHandleLeavesBothGridsAlone)
{
    auto a = DefaultGrid();
    auto b = DefaultGrid();
    // Both elements get the same bounds and so sit in box 210 of their own grids. A grid that
    // trusted the box indices of a foreign handle would then disturb its own element.
    CSmartPointer<CTestElement> inA(new CTestElement(Box(0, 0, 1, 1)));
    CSmartPointer<CTestElement> inB(new CTestElement(Box(0, 0, 1, 1)));
    std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>> handleA(a->AddElement(*inA));
    std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>> handleB(b->AddElement(*inB));
    EXPECT_FALSE(b->RemoveElement(*handleA));
    EXPECT_FALSE(b->UpdateElement(*handleA));
    EXPECT_EQ(a->GridBoxes[210].Elements.size(), 1u);
    EXPECT_EQ(b->GridBoxes[210].Elements.size(), 1u);
    EXPECT_EQ(b->AllElements.count(inB.Get()), 1u);
    EXPECT_TRUE(a->RemoveElement(*handleA));
    EXPECT_TRUE(b->RemoveElement(*handleB));
}

TEST(ObjectGridPartition, BoxQueryRepeatsSharedBoxesAndRadiusQueryListsOnce)
{
    auto grid = DefaultGrid();
    CSmartPointer<CTestElement> wide(new CTestElement(Box(-500, 10, 500, 100))); // boxes 209 and 210
    CSmartPointer<CTestElement> far(new CTestElement(Box(5000, 5000, 5100, 5100)));
    // Hashed by its zeros into box 210, which both queries around the origin cover. The box query
    // leaves it out, while the radius query lists it.
    CSmartPointer<CTestElement> invalid(new CTestElement(C3DBox::NullBox));
    std::vector<std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>>> handles;
    for (CTestElement* e : {wide.Get(), far.Get(), invalid.Get()})
        handles.emplace_back(grid->AddElement(*e));

    CMemScratchPad pad(16000);
    CResults inBox(pad);
    EXPECT_EQ(grid->GetElementsInBox(Box(-200, -50, 200, 50), inBox), 2u);
    // The query covers boxes 189, 190, 209 and 210. The wide element is listed in the last two and
    // is answered once for each, so callers of the box query must expect repeats.
    EXPECT_EQ(ElementsOf(inBox), (std::vector<CPhysicsElementBase*>{wide, wide}));

    CResults inRadius(pad);
    EXPECT_EQ(grid->GetElementsInRadius(C3DVector(0, 0, 0), 200.0f, inRadius), 2u);
    EXPECT_EQ(ElementsOf(inRadius), (std::vector<CPhysicsElementBase*>{wide, invalid}));

    // Radius 0: the bounding circle must hold the centre strictly inside; the radius is cached in the bounds.
    CResults atPoint(pad);
    EXPECT_EQ(grid->GetElementsInRadius(C3DVector(5050, 5050, 0), 0.0f, atPoint), 1u);
    EXPECT_GT(far->GetBounds().BoundingRadius, 0.0f);
    CResults outside(pad);
    // The element's bounding radius is half the length of (100, 100, 1), about 70.7, so a point 71
    // from its centre is just outside. X = 5121 still falls in the element's own grid box, so it
    // is the circle test that turns it away.
    EXPECT_EQ(grid->GetElementsInRadius(C3DVector(5050 + 71, 5050, 0), 0.0f, outside), 0u);

    // Answers already present count: nothing is listed twice, and nothing is cleared.
    EXPECT_EQ(grid->GetElementsInRadius(C3DVector(0, 0, 0), 200.0f, inRadius), 2u);
    // All three elements are appended to the two already listed, giving 5: unlike the radius
    // query, this one does not skip elements the list holds.
    EXPECT_EQ(grid->GetAllElements(inRadius), 5u);

    for (auto& handle : handles)
        grid->RemoveElement(*handle);
}

TEST(ObjectGridPartition, RegionWalkVisitsTheCoveredBoxesEntriesOncePerBoxWithoutAllocating)
{
    auto grid = DefaultGrid();
    CSmartPointer<CTestElement> wide(new CTestElement(Box(-500, 10, 500, 100))); // boxes 209 and 210
    CSmartPointer<CTestElement> far(new CTestElement(Box(5000, 5000, 5100, 5100)));
    CSmartPointer<CTestElement> outside(new CTestElement(Box(20000, 20000, 20100, 20100))); // the corner box
    std::vector<std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>>> handles;
    for (CTestElement* e : {wide.Get(), far.Get(), outside.Get()})
        handles.emplace_back(grid->AddElement(*e));

    // Runs one region walk and returns what it visited, failing if the walk itself touched the
    // heap.
    auto walk = [](CGrid const& g, C3DBox const& region) {
        std::vector<CPhysicsElementBase*> seen;
        // Room is reserved before counting starts, so that push_back does not allocate inside the
        // measured span. A walk visiting more than 16 entries would need a larger reserve.
        seen.reserve(16);
        const size_t before = AllocationCounter::Count();
        g.ForEachInRegion(region, [&seen](CPhysicsElementBase* e) { seen.push_back(e); });
        EXPECT_EQ(AllocationCounter::Count() - before, 0u);
        return seen;
    };
    using CSeen = std::vector<CPhysicsElementBase*>;
    EXPECT_EQ(walk(*grid, Box(-200, -50, 200, 50)), (CSeen{wide, wide}));
    // The region runs from column and row 10 to column and row 15. It holds box 210 but not 209,
    // so the wide element comes up once, and the far one follows from box 15 * 20 + 15 = 315.
    EXPECT_EQ(walk(*grid, Box(100, 0, 5050, 5050)), (CSeen{wide, far}));
    // Clamped at the border like the hashing: a region beyond the grid finds what was hashed there.
    EXPECT_EQ(walk(*grid, Box(30000, 30000, 30001, 30001)), (CSeen{outside}));
    EXPECT_EQ(walk(*grid, Box(500, 0, -500, 10)), CSeen{});

    for (auto& handle : handles)
        grid->RemoveElement(*handle);
}

// The default grid and the elements a test adds to it, taken out again at the end.
struct CPopulatedGrid
{
    std::unique_ptr<CGrid> Grid = DefaultGrid();
    std::vector<CSmartPointer<CTestElement>> Elements;
    std::vector<std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>>> Handles;

    // Elements and handles are appended together, so the same index finds both; tests rely on this
    // to re-hash an element by its position. The returned pointer is borrowed, and Elements keeps
    // the object alive.
    CTestElement* Add(C3DBox const& bounds)
    {
        Elements.emplace_back(new CTestElement(bounds));
        Handles.emplace_back(Grid->AddElement(*Elements.back()));
        return Elements.back().Get();
    }
    // The body runs before the members are destroyed, so grid, elements and handles are all still
    // there while the handles are taken out.
    ~CPopulatedGrid()
    {
        for (auto& handle : Handles)
            Grid->RemoveElement(*handle);
    }
};

// The radius query's answers found the plain way: every entry of the covered boxes, row by row and oldest first,
// tested and listed unless the list holds it already.
std::vector<CPhysicsElementBase*> SearchedInRadius(CGrid const& grid, C3DVector const& centre, float radius,
                                                   std::vector<CPhysicsElementBase*> listed)
{
    // Starts as the centre point and grows to the circle's square. Z stays at the centre's value,
    // as the search is flat.
    C3DBox query(centre);
    query += C3DVector(centre.X - radius, centre.Y - radius, centre.Z);
    query += C3DVector(centre.X + radius, centre.Y + radius, centre.Z);
    for (unsigned int index : BoxesOf(grid, query))
        for (auto const& entry : grid.GridBoxes[index].Elements)
        {
            // These are the bounds as they are now, not as they were hashed. An element moved
            // without a re-hash is found through its old boxes but measured at its new place.
            C3DBox const& bounds = entry->GetBounds();
            float const reach = radius + bounds.GetBoundingRadius();
            float const dx = bounds.Centre.X - centre.X, dy = bounds.Centre.Y - centre.Y;
            // Compares squares to avoid a root, and strictly, so a circle that only touches is
            // left out. The list passed in counts as already found, which is how answers from
            // before the call are modelled.
            if (reach * reach > dx * dx + dy * dy && std::find(listed.begin(), listed.end(), entry.Get()) == listed.end())
                listed.push_back(entry.Get());
        }
    return listed;
}

TEST(ObjectGridPartition, RadiusQueryListsElementsOfOneTwoAndFourBoxesOnceInTheOrderFound)
{
    CPopulatedGrid populated;
    auto& grid = populated.Grid;
    auto& elements = populated.Elements;
    auto& handles = populated.Handles;
    auto add = [&](C3DBox const& bounds) { return populated.Add(bounds); };
    add(Box(-300, -300, 300, 300));       // four boxes: 189, 190, 209, 210
    add(Box(100, 100, 200, 200));         // one box: 210
    add(Box(-500, 10, 500, 100));         // two boxes: 209, 210
    add(Box(-1500, -200, -1400, 1200));   // two boxes in a column: 208, 228
    add(Box(20000, 100, 30000, 200));     // outside: clamped into the border box 219
    CTestElement* moved = add(Box(-300, -300, 300, 300));
    CTestElement* stale = add(Box(-300, -300, 300, 300));
    add(Box(-900, -900, 900, 900));       // four boxes again, added after the others
    // Moved across boxes and re-hashed; moved without a re-hash (still listed where it was hashed).
    moved->SetBounds(Box(600, -800, 1200, -700));
    // Handle 5 belongs to the sixth element added, the moved one. It leaves the four boxes round
    // the origin for columns 10 and 11 of row 9, which are boxes 190 and 191.
    grid->UpdateElement(*handles[5]);
    stale->SetBounds(Box(1, 1, 2, 2));

    struct CQuery
    {
        C3DVector Centre;
        float Radius;
    };
    CQuery const queries[] = {
        {C3DVector(0, 0, 0), 50.0f},       // the corner of four boxes
        {C3DVector(0, 0, 0), 3000.0f},     // seven by seven boxes
        {C3DVector(500, -500, 0), 100.0f}, // one box, the four-box element's second column
        {C3DVector(500, 0, 0), 600.0f},    // a column and two rows inside the four-box elements
        {C3DVector(-1450, 1000, 0), 10.0f},
        {C3DVector(9900, 150, 0), 500.0f}, // the border
        {C3DVector(5000, 5000, 0), 10.0f}, // nothing near
    };
    CMemScratchPad pad(16000);
    for (CQuery const& q : queries)
    {
        // Gives the pad's memory back for the next query. The lists of the previous round are out
        // of scope by now; resetting while a list still used the pad would pull its storage away.
        pad.Reset();
        CResults results(pad);
        unsigned int const count = grid->GetElementsInRadius(q.Centre, q.Radius, results);
        EXPECT_EQ(count, results.Results.size());
        std::vector<CPhysicsElementBase*> const found = ElementsOf(results);
        EXPECT_EQ(found, SearchedInRadius(*grid, q.Centre, q.Radius, {}))
            << "at " << q.Centre.X << ", " << q.Centre.Y << " within " << q.Radius;
        for (CPhysicsElementBase* element : found)
            EXPECT_EQ(std::count(found.begin(), found.end(), element), 1);
        std::vector<CPhysicsElementBase*> visited;
        grid->ForEachInRadius(q.Centre, q.Radius, [&visited](CPhysicsElementBase* e) { visited.push_back(e); });
        // The visitor form has to give the same elements in the same order, each one once, without
        // a result list of its own.
        EXPECT_EQ(visited, found);

        // Answers already listed count, wherever they are in the list.
        CResults earlier(pad);
        // Two real answers with a null one between them: the query must keep all three in place,
        // find duplicates on both sides of the null, and cope with the null itself.
        earlier.Results.push_back(CSpatialSearchResult<CPhysicsElementBase>(elements[2]));
        earlier.Results.push_back(CSpatialSearchResult<CPhysicsElementBase>(nullptr));
        earlier.Results.push_back(CSpatialSearchResult<CPhysicsElementBase>(elements[7]));
        grid->GetElementsInRadius(q.Centre, q.Radius, earlier);
        EXPECT_EQ(ElementsOf(earlier), SearchedInRadius(*grid, q.Centre, q.Radius, {elements[2], nullptr, elements[7]}));
    }
    // All but the one in the border box.
    pad.Reset();
    CResults wide(pad);
    // Eight elements were added and one sits in border box 219, outside the seven columns
    // searched, which leaves 7.
    EXPECT_EQ(grid->GetElementsInRadius(C3DVector(0, 0, 0), 3000.0f, wide), 7u);
}

// Neighbouring probes (a car's wheels), probes across box borders and far apart, a probe whose circle only grazes an
// element, answers listed before the call and more probes than one walk takes: each list comes out as its own radius
// query would leave it, order included.
TEST(ObjectGridPartition, RadiiQueryAnswersEachCentreAsItsOwnRadiusQuery)
{
    CPopulatedGrid populated;
    auto& grid = populated.Grid;
    auto& elements = populated.Elements;
    auto& handles = populated.Handles;
    auto add = [&](C3DBox const& bounds) { populated.Add(bounds); };
    // Seeded: cars of 200 by 100 round the corner of four boxes and along a border, one wide element over them all.
    unsigned int seed = 12345u;
    // A small repeatable generator relying on unsigned wrap-around. The upper 24 bits fit a float
    // exactly, so the quotient lies in 0 to just under 1 and the result in -range / 2 to just
    // under range / 2; a range of 2400 gives -1200 to 1200.
    auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return range * (static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f);
    };
    add(Box(-3000, -3000, 3000, 3000));
    for (int i = 0; i < 40; ++i)
    {
        // Odd elements scatter round the origin. Even ones get a Y between 850 and 1150, close to
        // the row border at 1000, so that many of them span two rows.
        float const x = next(2400.0f), y = i % 2 ? next(2400.0f) : 1000.0f + next(300.0f);
        add(Box(x - 100, y - 50, x + 100, y + 50));
    }
    // Re-hashed after a move, so it is younger in its new boxes than in the boxes it kept.
    elements[3]->SetBounds(Box(-50, -50, 150, 50));
    grid->UpdateElement(*handles[3]);
    // Bounding radius 0.5 * |(200, 100, 1)|: the probe below sits a hair inside its reach, the next a hair outside.
    float const graze = 0.5f * C3DVector(200, 100, 1).GetMagnitude() + 20.0f;
    // Its centre is (5000, 5000) and its reach for a radius of 20 is about 111.8 + 20 = 131.8. It
    // must stay the last element added, as the final check takes it from the back of the list.
    add(Box(4900, 4950, 5100, 5050));

    std::vector<C3DVector> centres;
    std::vector<float> radii;
    for (int i = 0; i < 11; ++i)
    {
        // The four wheels lie within 120 by 80 of each other, so their circles mostly cover the
        // same boxes.
        C3DVector const car(next(2400.0f), next(2400.0f), 0.0f);
        for (C3DVector const& wheel : {C3DVector(60, 40, 0), C3DVector(60, -40, 0), C3DVector(-60, 40, 0),
                                       C3DVector(-60, -40, 0)})
        {
            centres.push_back(car + wheel);
            radii.push_back(20.0f);
        }
    }
    // The margin of 0.01 is about twenty float steps at this size of coordinate, small enough to
    // graze and large enough to survive rounding.
    centres.push_back(C3DVector(5000 + graze - 0.01f, 5000, 0));
    radii.push_back(20.0f);
    centres.push_back(C3DVector(5000 + graze + 0.01f, 5000, 0));
    radii.push_back(20.0f);
    // Its square runs past the left and upper borders of the grid, so clamping is covered too.
    centres.push_back(C3DVector(-9000, 9000, 0));
    radii.push_back(3000.0f);

    CMemScratchPad pad(200000);
    // One probe, the four wheels of one car, and then all 47 probes.
    for (size_t count : {size_t(1), size_t(4), centres.size()})
    {
        pad.Reset();
        // Each list is held by pointer, so its address stays the same while the vector grows; the
        // query gets those addresses.
        std::vector<std::unique_ptr<CResults>> lists;
        std::vector<CResults*> pointers;
        for (size_t i = 0; i < count; ++i)
        {
            lists.push_back(std::make_unique<CResults>(pad));
            // Some lists hold answers already, which count as found.
            if (i % 3 == 1)
                lists.back()->Results.push_back(CSpatialSearchResult<CPhysicsElementBase>(elements[0]));
            pointers.push_back(lists.back().get());
        }
        grid->GetElementsInRadii(centres.data(), radii.data(), static_cast<unsigned int>(count), pointers.data());
        for (size_t i = 0; i < count; ++i)
        {
            // The reference list starts with the same earlier answer as the list it is compared
            // with, otherwise the order and the duplicate check would differ.
            CResults alone(pad);
            if (i % 3 == 1)
                alone.Results.push_back(CSpatialSearchResult<CPhysicsElementBase>(elements[0]));
            grid->GetElementsInRadius(centres[i], radii[i], alone);
            EXPECT_EQ(ElementsOf(*lists[i]), ElementsOf(alone)) << "probe " << i << " of " << count;
        }
    }
    pad.Reset();
    CResults inside(pad), outside(pad);
    CResults* const grazing[] = {&inside, &outside};
    // The last three probes are the two grazing ones and the distant one. Starting three from the
    // end with a count of 2 takes just the grazing pair.
    grid->GetElementsInRadii(&centres[centres.size() - 3], &radii[radii.size() - 3], 2, grazing);
    EXPECT_EQ(ElementsOf(inside), std::vector<CPhysicsElementBase*>{elements.back().Get()});
    EXPECT_TRUE(outside.Results.empty());
}

TEST(ObjectGridPartition, RayCastSortsHitsByTimeAndTestsEachElementOnce)
{
    auto grid = DefaultGrid();
    // Found in this order along row 10: times 0.5, 0.2, 0.5, and one that is missed.
    CSmartPointer<CTestElement> first(new CTestElement(Box(100, 10, 200, 20), 0.5f));
    // Listed in boxes 211 and 212, both crossed by the ray, so testing entries box by box would
    // test it twice.
    CSmartPointer<CTestElement> second(new CTestElement(Box(1100, 10, 2200, 20), 0.2f)); // spans two boxes
    CSmartPointer<CTestElement> third(new CTestElement(Box(3100, 10, 3200, 20), 0.5f));
    CSmartPointer<CTestElement> missed(new CTestElement(Box(4100, 10, 4200, 20)));
    std::vector<std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>>> handles;
    for (CTestElement* e : {first.Get(), second.Get(), third.Get(), missed.Get()})
        handles.emplace_back(grid->AddElement(*e));

    CMemScratchPad pad(16000);
    CResults results(pad);
    EXPECT_TRUE(grid->RayCast(C3DVector(0, 15, 0), C3DVector(5000, 15, 0), results));
    // The earliest hit comes first. The two hits at 0.5 keep the order in which they were found,
    // first before third.
    EXPECT_EQ(ElementsOf(results), (std::vector<CPhysicsElementBase*>{second, first, third}));
    EXPECT_EQ(results.Results.front().Time, 0.2f);
    EXPECT_EQ(results.Results.front().Normal, C3DVector(0, 0, 0.2f));
    EXPECT_EQ(second->RayTests, 1);
    EXPECT_EQ(missed->RayTests, 1);

    // Nothing hit, but earlier answers make it true.
    CPhysicsRay_Line3D away(C3DVector(-9000, -9000, 0), C3DVector(-8000, -9000, 0));
    EXPECT_TRUE(grid->RayCast(away, results));
    CResults empty(pad);
    EXPECT_FALSE(grid->RayCast(away, empty));

    for (auto& handle : handles)
        grid->RemoveElement(*handle);
}

TEST(ObjectGridPartition, GridWithoutBoxesIndexesNothing)
{
    // Declared outside the capture so that the grid lives on after its construction message has
    // been collected. A width of 500 holds no whole box of 1000, so there are no columns.
    std::unique_ptr<CGrid> grid;
    std::string const made =
        CaptureStdoutOf([&] { grid = std::make_unique<CGrid>(C2DVector(0, 0), 500.0f, 20000.0f, 1000.0f); });
    EXPECT_EQ(made, "ERROR: CObjectGridPartition2D: 500 x 20000 with boxes of 1000 makes no grid.\n");
    EXPECT_TRUE(grid->GridBoxes.empty());
    // A box size of zero must be reported as well; only the start of the message is pinned.
    EXPECT_EQ(CaptureStdoutOf([] { CGrid(C2DVector(0, 0), 100.0f, 100.0f, 0.0f); }).find("ERROR: "), 0u);

    // Scripted to be hit at 0.5, so the false result of the ray cast below comes from the grid
    // having no box to find it in.
    CSmartPointer<CTestElement> element(new CTestElement(Box(0, 0, 1, 1), 0.5f));
    CMemScratchPad pad(16000);
    CResults results(pad);
    std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>> handle;
    std::string const output = CaptureStdoutOf([&] {
        handle.reset(grid->AddElement(*element));
        grid->UpdateElement(*handle);
        EXPECT_EQ(grid->GetElementsInBox(Box(0, 0, 1, 1), results), 0u);
        EXPECT_EQ(grid->GetElementsInRadius(C3DVector(0, 0, 0), 5.0f, results), 0u);
        EXPECT_FALSE(grid->RayCast(C3DVector(0, 0, 0), C3DVector(1, 1, 0), results));
    });
    // Pins the total at three asserts over the five calls; a check added to or dropped from one of
    // them changes this text.
    EXPECT_EQ(WithoutCheckDetails(output), "Assert!\nAssert!\nAssert!\n");
    // Without boxes the element is still held in the grid's full list, so it can be listed and
    // removed as usual.
    EXPECT_EQ(grid->GetAllElements(results), 1u);
    EXPECT_TRUE(grid->RemoveElement(*handle));
}

TEST(ObjectGridPartition, AFullResultsPadCutsTheAnswersShortWithAWarning)
{
    auto grid = DefaultGrid();
    std::vector<CSmartPointer<CTestElement>> elements;
    std::vector<std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>>> handles;
    // All 50 elements share box 210, so with enough memory the query below would return 50.
    for (int i = 0; i < 50; ++i)
    {
        elements.emplace_back(new CTestElement(Box(0, 0, 10, 10), 0.5f));
        handles.emplace_back(grid->AddElement(*elements.back()));
    }
    CMemScratchPad pad(2048 + 64 * 4); // the block of 500 indices and a few answers
    CResults results(pad);
    unsigned int count = 0;
    std::string const output = CaptureStdoutOf([&] { count = grid->GetElementsInBox(Box(0, 0, 1, 1), results); });
    // The exact number depends on the size of an answer and on how the list grows, so only the
    // limits are checked: some answers are kept and some are lost.
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 50u);
    EXPECT_NE(output.find("WARNING: CObjectGridPartition2D::GetElementsInBox(): the results' scratch pad is full"),
              std::string::npos)
        << output;
    for (auto& handle : handles)
        grid->RemoveElement(*handle);
}

TEST(ThreadObjectGridPartition, GridsOnDifferentThreadsHashIndependently)
{
    // The outcome goes back through a flag instead of expectations inside the thread; the main
    // thread reads it only after joining.
    auto hashMany = [](int offset, bool& ok) {
        auto grid = DefaultGrid();
        CSmartPointer<CTestElement> element(new CTestElement(Box(0, 0, 1, 1)));
        std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>> handle(grid->AddElement(*element));
        auto& gridHandle = static_cast<CGridPartionerHandle<CPhysicsElementBase>&>(*handle);
        ok = true;
        for (int i = 0; i < 2000; ++i)
        {
            // Steps along the diagonal: X and Y both start at -9500 and rise by 1000 up to 8500
            // before starting over, so every update changes boxes. At -2500 the element covers
            // columns 7 to 9 of row 7, boxes 147 to 149.
            float const x = static_cast<float>(((i + offset) % 19) * 1000 - 9500);
            element->SetBounds(Box(x, x, x + 1500, x + 10));
            grid->UpdateElement(*handle);
            // Hashed through a pad local to the call, so it does not share working memory with the
            // update it is checked against.
            std::vector<unsigned int> const expected = BoxesOf(*grid, element->GetBounds());
            ok = ok && gridHandle.BoxIndices == expected && CountInBox(*grid, expected[0], element) == 1;
        }
        grid->RemoveElement(*handle);
    };
    // Both start out false, and the different offsets make the threads hash different boxes at the
    // same step. std::ref is needed because std::thread copies its arguments.
    bool okA = false, okB = false;
    std::thread a(hashMany, 0, std::ref(okA));
    std::thread b(hashMany, 7, std::ref(okB));
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

TEST(ObjectGridPartition, WorldObjectInstanceFindsObjectsByTheirBounds)
{
    // The least that can be indexed as a world object: a name and fixed bounds, with no
    // components.
    class CBoxedObject : public CWorldObjectBase
    {
    public:
        explicit CBoxedObject(C3DBox const& bounds) : CWorldObjectBase(CIndexedString(CString("BoxedObject"), 0))
        {
            Bounds = bounds;
        }
    };
    CObjectGridPartition2D<CWorldObjectBase> grid(C2DVector(-10000, -10000), 20000.0f, 20000.0f, 1000.0f);
    CSmartPointer<CBoxedObject> object(new CBoxedObject(Box(10, 10, 20, 20)));
    std::unique_ptr<CSpatialPartionerHandle<CWorldObjectBase>> handle(grid.AddElement(*object));
    CMemScratchPad pad(16000);
    CSpatialSearchResults<CWorldObjectBase> results(pad);
    EXPECT_EQ(grid.GetElementsInBox(Box(0, 0, 15, 15), results), 1u);
    EXPECT_EQ(results.Results.front().Element, object.Get());
    // An object without components is never hit.
    CSpatialSearchResults<CWorldObjectBase> hits(pad);
    // The ray runs straight through the object's bounds, from X 10 to 20 at Y 15, so it is the
    // lack of components and not the path that makes it a miss.
    EXPECT_FALSE(grid.RayCast(C3DVector(0, 15, 0), C3DVector(30, 15, 0), hits));
    EXPECT_TRUE(grid.RemoveElement(*handle));
}
