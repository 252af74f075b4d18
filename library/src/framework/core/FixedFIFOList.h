#pragma once
// A list with a capacity fixed when it is made: appending to a full list first drops the oldest value. The values
// live in one block taken up front, so appending never allocates; walks run from the oldest value to the newest.

#include <cstddef>
#include <iterator>
#include <vector>

template <typename T>
class CFixedFIFOList
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator(const CFixedFIFOList& list, size_t position) : List(&list), Position(position) {}
        reference operator*() const { return List->Values[List->Slot(Position)]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++()
        {
            ++Position;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++Position;
            return before;
        }
        bool operator==(const const_iterator& other) const { return List == other.List && Position == other.Position; }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        const CFixedFIFOList* List;
        // 0 is the oldest value.
        size_t Position;
    };

    // A capacity of 0 keeps nothing.
    explicit CFixedFIFOList(size_t capacity) : Capacity(capacity) { Values.reserve(capacity); }

    void push_back(const T& value)
    {
        if (Capacity == 0)
            return;
        if (Values.size() < Capacity)
        {
            Values.push_back(value);
            return;
        }
        Values[Oldest] = value;
        Oldest = (Oldest + 1) % Capacity;
    }
    void clear()
    {
        Values.clear();
        Oldest = 0;
    }

    size_t size() const { return Values.size(); }
    size_t capacity() const { return Capacity; }
    bool empty() const { return Values.empty(); }

    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, Values.size()); }

private:
    size_t Slot(size_t position) const { return (Oldest + position) % Capacity; }

    std::vector<T> Values;
    size_t Capacity;
    // Where the oldest value is once the list has filled up; 0 before.
    size_t Oldest = 0;
};
