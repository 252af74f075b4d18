#pragma once
// The room of vectors whose owners are gone, kept for owners made later: objects made and dropped in play (goals,
// effects, projectiles) then take no block for their lists once the game is warm. Owners live and die on any thread,
// so the kept rooms are shared under a lock. Make one with Shared(): it is never destroyed, as owners die while
// statics go.

#include <cstddef>
#include <mutex>
#include <vector>

template <class T, size_t Kept>
class CKeptVectors
{
public:
    static CKeptVectors& Shared()
    {
        static CKeptVectors* kept = new CKeptVectors();
        return *kept;
    }

    // Swaps a kept room into an empty vector that has none; false (the vector untouched) when none is kept.
    bool Take(std::vector<T>& vector)
    {
        if (vector.capacity() != 0)
            return false;
        std::lock_guard<std::mutex> hold(Lock);
        if (Count == 0)
            return false;
        vector.swap(Rooms[--Count]);
        return true;
    }
    // Empties the vector and keeps its room, leaving it none; false (the vector emptied, its room still its own) when
    // as many rooms as are kept are.
    bool Keep(std::vector<T>& vector)
    {
        vector.clear();
        if (vector.capacity() == 0)
            return false;
        std::lock_guard<std::mutex> hold(Lock);
        if (Count == Kept)
            return false;
        vector.swap(Rooms[Count++]);
        return true;
    }

private:
    CKeptVectors() = default;

    std::mutex Lock;
    std::vector<T> Rooms[Kept];
    size_t Count = 0;
};
