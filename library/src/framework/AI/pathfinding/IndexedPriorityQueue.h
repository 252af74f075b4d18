#pragma once
// A min-heap of node indices keyed by a float array it does not own (a search's cost or estimate per node), read at
// every comparison. Entry 1 is the top; positions record where each node sits so a lowered key costs one sift up.

#include <vector>

class CIndexedPriorityQueue
{
public:
    CIndexedPriorityQueue(const std::vector<float>& keys, int maxSize);
    // Empty again, as if made anew: the arrays keep their room.
    void Reset(const std::vector<float>& keys, int maxSize);

    bool IsEmpty() const { return m_iSize == 0; }
    int GetSize() const { return m_iSize; }
    // Full, or a node outside the key array: reported and nothing inserted.
    void Insert(int node);
    // The node of the lowest key; the caller checks IsEmpty first (an empty queue gives -1).
    int Pop();
    // After the node's key has fallen.
    void ChangePriority(int node);

private:
    bool Less(int a, int b) const { return (*m_Keys)[a] < (*m_Keys)[b]; }
    void Swap(int a, int b);
    void ReorderUpwards(int position);
    void ReorderDownwards(int position, int size);

    const std::vector<float>* m_Keys = nullptr;
    std::vector<int> m_Heap;
    std::vector<int> m_Positions;
    int m_iSize = 0;
    int m_iMaxSize = 0;
};
