/*
 * Checks how shared objects and the pointers to them behave: smart pointers keep an object alive,
 * weak ones watch it, and a dying object resets the pointers registered with it. Small objects
 * derived from CSharedObject count their own deaths into a variable of the test, which then reads
 * that counter and the pointers after a step. The later tests turn to the serializable pointer,
 * which can carry an object id until a resolver swaps it for an entry of a table. Its set of
 * pending pointers is reached through a static call and outlives a single test, so a test has to
 * leave it empty for the next.
 */
#include "framework/core/SharedObject.h"

#include "support/AllocationCounter.h"
#include "support/CheckReports.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// The counter belongs to the test and is written from the destructor, so it must be declared
// before the pointers that may delete the object.
struct Tracked : CSharedObject
{
    explicit Tracked(int& deaths) : Deaths(deaths) {}
    ~Tracked() override { ++Deaths; }
    int& Deaths;
    // An owning link to a second object. It is destroyed after the destructor's body, so this
    // object's death is counted before the linked one is released.
    CSmartPointer<Tracked> Other;
};

// A bare listener that records the order in which a dying object resets its registered pointers.
struct Recorder : CListeningPointerBase
{
    Recorder(int id, std::vector<int>& order) : Id(id), Order(order) {}
    // Notes the id and does nothing else, so the vector spells out the order in which the dying
    // object went through its slots.
    void Reset() override { Order.push_back(Id); }
    int Id;
    std::vector<int>& Order;
};
} // namespace

// Pointers to one object taken and dropped on several threads at once: the object's lock keeps its lists whole, so it
// lives while any owner holds it and dies exactly once, when the last of two owners released together lets go.
TEST(ThreadSharedObject, PointersTakenAndDroppedOnManyThreadsLeaveTheListsWhole)
{
    // The counter is atomic because, in the second half of the test, either of two threads may run
    // the destructor.
    struct Counted : CSharedObject
    {
        explicit Counted(std::atomic<int>& deaths) : Deaths(deaths) {}
        ~Counted() override { ++Deaths; }
        std::atomic<int>& Deaths;
    };
    std::atomic<int> deaths{0};
    Counted* object = new Counted(deaths);
    // Keeps one owner outside the workers, so however their own pointers come and go, the object
    // cannot lose its last owner before the joins.
    CSmartPointer<Counted> keep = object;
    CWeakPointer<Counted> observer = object;
    // Workers add up their mismatches here, and the total is judged once they have been joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // While these vectors grow they relocate the pointers they hold, which makes new
            // pointers and destroys old ones on top of the eight per round. Clearing keeps the
            // capacity, so later rounds don't repeat that.
            std::vector<CSmartPointer<Counted>> owners;
            std::vector<CWeakPointer<Counted>> watchers;
            for (int round = 0; round < 2000; ++round)
            {
                // With four threads at this point together, up to 32 owners and 32 watchers are
                // registered beside keep and observer.
                for (int i = 0; i < 8; ++i)
                {
                    owners.emplace_back(keep.Get());
                    watchers.emplace_back(keep.Get());
                }
                for (size_t i = 0; i < owners.size(); ++i)
                    wrong += owners[i].Get() != object || watchers[i].Get() != object;
                // Owners go first, so this thread's watchers are still registered on an object
                // that it no longer owns itself.
                owners.clear();
                watchers.clear();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(deaths.load(), 0);
    EXPECT_TRUE(object->HasOwners());
    keep = nullptr;
    EXPECT_EQ(deaths.load(), 1);
    EXPECT_EQ(observer.Get(), nullptr);

    // Two last owners let go at the same moment: one of them deletes, once.
    for (int round = 0; round < 200; ++round)
    {
        // Fresh for each round, and alive until both threads are finished with the object, since
        // the join comes before the end of the loop body.
        std::atomic<int> died{0};
        Counted* shared = new Counted(died);
        // The pointers are on the heap so that each can be destroyed on a chosen thread. Both must
        // exist before either is deleted, or the first release would already be the last.
        auto* first = new CSmartPointer<Counted>(shared);
        auto* second = new CSmartPointer<Counted>(shared);
        std::thread other([second] { delete second; });
        delete first;
        other.join();
        // Zero would mean that neither owner deleted the object, two that both did. The join has
        // to come before this line: a failed ASSERT returns from the test, and destroying a
        // joinable thread ends the program.
        ASSERT_EQ(died.load(), 1);
    }
}

// Takes the owners from one to two, back to one and then to none. The weak pointer is there
// throughout and must not delay the death.
TEST(SharedObject, LastSmartPointerDeletesTheObjectAndNullsItsWeakPointers)
{
    int deaths = 0;
    Tracked* object = new Tracked(deaths);
    CSmartPointer<Tracked> first = object;
    CWeakPointer<Tracked> observer = object;
    {
        CSmartPointer<Tracked> second = first; // a copy is a second owner
        EXPECT_EQ(second.Get(), object);
    }
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(observer.Get(), object);
    first = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(observer.Get(), nullptr);
}

// The object is deleted by hand while two smart pointers own it. They have to be null afterwards,
// because their destructors still run at the end of the test and would otherwise release a dead
// object.
TEST(SharedObject, DeletingDirectlyNullsEveryPointerAndNothingIsDeletedTwice)
{
    int deaths = 0;
    Tracked* object = new Tracked(deaths);
    CSmartPointer<Tracked> first = object;
    CSmartPointer<Tracked> second = object;
    CWeakPointer<Tracked> observer = object;
    delete object;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(observer.Get(), nullptr);
}

TEST(SharedObject, ReassigningKeepsTheNewTargetWhoseOnlyOtherOwnerWasTheOldOne)
{
    int deathsA = 0, deathsB = 0;
    Tracked* a = new Tracked(deathsA);
    Tracked* b = new Tracked(deathsB);
    a->Other = b; // a holds the only owner of b
    CSmartPointer<Tracked> pointer = a;
    // The new target must be held before the old one is released. Here b goes from one owner
    // (a->Other) to two, then back to one when a dies. Releasing a first would take b to zero and
    // delete it in the middle of the assignment.
    pointer = b;
    EXPECT_EQ(deathsA, 1);
    EXPECT_EQ(deathsB, 0);
    EXPECT_EQ(pointer.Get(), b);
    // The pointer is the sole owner by now, so releasing before taking hold again would delete the
    // object.
    pointer = pointer.Get(); // the held object again: nothing changes
    EXPECT_EQ(deathsB, 0);
    pointer = nullptr;
    EXPECT_EQ(deathsB, 1);
}

TEST(SharedObject, ArrowOnNullReportsAndYieldsNull)
{
    CSmartPointer<Tracked> empty;
    CWeakPointer<Tracked> weak;
    // Starts from a non-null value, never dereferenced, so that a null afterwards proves the
    // operator returned it.
    Tracked* seen = reinterpret_cast<Tracked*>(1);
    Tracked* seenWeak = reinterpret_cast<Tracked*>(1);
    const std::string out = CaptureStdoutOf([&] {
        // Called by name because the usual arrow syntax would go on to access a member through the
        // null result.
        seen = empty.operator->();
        seenWeak = weak.operator->();
    });
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(seenWeak, nullptr);
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\nAssert!\n");
}

// The slots go 1,2,3, then 1,-,3 when two leaves, then 1,4,3 as four takes the hole. The expected
// order also shows the smart list reset before the weak one, and that adding a listener twice
// gives one reset.
TEST(SharedObject, ListenersFillTheLowestHoleAndRegisterOnce)
{
    int deaths = 0;
    std::vector<int> order;
    Recorder one(1, order), two(2, order), three(3, order), four(4, order), owner(0, order);
    Tracked* object = new Tracked(deaths);
    object->AddWeakListener(one);
    object->AddWeakListener(two);
    object->AddWeakListener(three);
    object->AddWeakListener(one); // already there
    object->RemoveWeakListener(two);
    object->AddWeakListener(four); // takes the second slot
    object->AddSmartListener(owner);
    object->AddSmartListener(owner);
    delete object;
    EXPECT_EQ(order, (std::vector<int>{0, 1, 4, 3}));
}

// Objects made and dropped in play (goals, effects) take the room of the lists of objects gone.
TEST(SharedObject, ObjectsMadeAndDroppedOnceWarmTakeNoBlockForTheirPointerLists)
{
    int deaths = 0;
    size_t taken = 0;
    // Round 0 may allocate while the lists get their first room, so its blocks are not counted.
    // The three rounds after it must add nothing.
    for (int round = 0; round < 4; ++round)
    {
        const size_t before = AllocationCounter::Count();
        {
            Tracked object(deaths);
            CWeakPointer<Tracked> weak(&object);
            CSmartPointer<Tracked> other(&object);
            // The object is on the stack, so no smart pointer may delete it. Owners are released
            // before `other` leaves the scope, and the weak pointer must still see the object.
            // Four deaths in four rounds means one each.
            other.Get()->ReleaseOwners();
            EXPECT_EQ(weak.Get(), &object);
        }
        if (round > 0)
            taken += AllocationCounter::Count() - before;
    }
    EXPECT_EQ(taken, 0u);
    EXPECT_EQ(deaths, 4);
}

TEST(SharedObject, ConvertsBetweenRelatedPointeeTypes)
{
    struct Derived : Tracked
    {
        using Tracked::Tracked;
    };
    int deaths = 0;
    CSmartPointer<Derived> derived = new Derived(deaths);
    CSmartPointer<Tracked> base = derived;
    // Converts twice at once, from a smart to a weak pointer and from Tracked to const Tracked,
    // and must still be reset when the last owner lets go.
    CWeakPointer<const Tracked> observer = base;
    derived = nullptr;
    EXPECT_EQ(deaths, 0);
    base = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(observer.Get(), nullptr);
}

// The lists of registered pointers belong to one object and must not travel with a copy. If they
// did, a dying copy would reset pointers that aim at the original.
TEST(SharedObject, CopyingAnObjectLeavesItsPointersBehind)
{
    struct Plain : CSharedObject
    {
        int Value = 0;
    };
    CSmartPointer<Plain> original = new Plain;
    CWeakPointer<Plain> observer = original;
    {
        Plain copy(*original);
        Plain assigned;
        CWeakPointer<Plain> onAssigned = &assigned;
        // The target already has a watcher of its own, which the assignment has to leave
        // registered.
        assigned = *original;
        EXPECT_EQ(onAssigned.Get(), &assigned);
    } // the copies die without touching the original's pointers
    EXPECT_NE(original.Get(), nullptr);
    EXPECT_EQ(observer.Get(), original.Get());
}

namespace
{
typedef CSerializableSmartPointer<Tracked> CReference;

// The set is keyed by address, so this asks about this very pointer and not about an equal one.
// The cast only matches the key type, nothing is changed through it.
bool IsPending(const CReference& pointer)
{
    return CReference::GetPendingFixupList().count(const_cast<CReference*>(&pointer)) == 1;
}

// If the compiler does not build the result in place, the caller gets a copy, which registers its
// own address while the local one leaves the set. Either way one pending entry remains.
CReference FromId(int id)
{
    CReference pointer;
    pointer.SetObjectId(id);
    pointer.SetPendingFixup(true);
    return pointer;
}

// What the level reader does after the last object of a file: resolve ids inside its table, then empty the set.
void Resolve(const std::vector<Tracked*>& table)
{
    // The loop holds iterators into the set, so assigning to a member must neither add nor remove
    // entries. That is why the set is emptied afterwards in one go.
    for (CReference* pointer : CReference::GetPendingFixupList())
    {
        // As unsigned, an id of -1 becomes the largest value, so the single comparison below turns
        // away negative ids as well as those past the end.
        const unsigned int id = static_cast<unsigned int>(pointer->GetObjectId());
        if (id < table.size())
            *pointer = CReference(table[id]);
    }
    CReference::GetPendingFixupList().clear();
}
} // namespace

TEST(SerializableSmartPointer, CopiesJoinThePendingSetAndLeaveItWhenDestroyed)
{
    int deaths = 0;
    CSmartPointer<Tracked> owner = new Tracked(deaths);
    CReference plain(owner.Get());
    EXPECT_FALSE(IsPending(plain));
    EXPECT_EQ(plain.GetObjectId(), -1);
    {
        CReference copy(plain); // joins whatever its id
        EXPECT_TRUE(IsPending(copy));
        EXPECT_EQ(copy.Get(), owner.Get());
    }
    EXPECT_TRUE(CReference::GetPendingFixupList().empty());

    CReference assigned;
    assigned = plain; // id -1: stays out
    EXPECT_FALSE(IsPending(assigned));
    CReference withId = FromId(7);
    assigned = withId;
    EXPECT_TRUE(IsPending(assigned));
    EXPECT_EQ(assigned.GetObjectId(), 7);
    // Leaving the set this way also drops the id, back to -1.
    assigned.SetPendingFixup(false);
    EXPECT_FALSE(IsPending(assigned));
    EXPECT_EQ(assigned.GetObjectId(), -1);
    withId.SetPendingFixup(false);

    owner = nullptr;
    EXPECT_EQ(plain.Get(), nullptr); // never owned
    EXPECT_FALSE(plain.IsSet());
}

TEST(SerializableSmartPointer, ResolverFillsIdsInsideTheTableAndLeavesTheOthersWithTheirId)
{
    int deaths = 0;
    CSmartPointer<Tracked> first = new Tracked(deaths);
    CSmartPointer<Tracked> third = new Tracked(deaths);
    // The index is the id. Entry 1 is a gap, so id 1 counts as resolved, to null, while id 3 is
    // outside and stays unresolved.
    const std::vector<Tracked*> table{first.Get(), nullptr, third.Get()};

    CReference toFirst = FromId(0);
    CReference toGap = FromId(1);
    CReference toThird = FromId(2);
    CReference outside = FromId(3);
    CReference resolved(first.Get());
    CReference resolvedCopy(resolved); // pending with id -1, which is never a valid index
    {
        CReference dropped = FromId(2); // destroyed before resolution: the resolver never meets it
    }
    // The five are toFirst, toGap, toThird, outside and resolvedCopy. The pointer built straight
    // from an object never joined, and the dropped one has left.
    ASSERT_EQ(CReference::GetPendingFixupList().size(), 5u);

    Resolve(table);

    EXPECT_EQ(toFirst.Get(), first.Get());
    EXPECT_EQ(toFirst.GetObjectId(), -1);
    EXPECT_EQ(toGap.Get(), nullptr);
    EXPECT_EQ(toGap.GetObjectId(), -1);
    EXPECT_EQ(toThird.Get(), third.Get());
    EXPECT_EQ(outside.Get(), nullptr);
    EXPECT_EQ(outside.GetObjectId(), 3);
    // A remembered id counts as set even though there is no object behind it.
    EXPECT_TRUE(outside.IsSet());
    EXPECT_FALSE(IsPending(outside));
    EXPECT_EQ(resolvedCopy.Get(), first.Get());
    EXPECT_TRUE(CReference::GetPendingFixupList().empty());

    third = nullptr; // references never own
    EXPECT_EQ(toThird.Get(), nullptr);
}
