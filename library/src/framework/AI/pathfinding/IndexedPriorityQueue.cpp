/*
 * Keeps node indices in a binary heap inside m_Heap, while m_Positions maps a node back to its
 * entry. Insert and the swaps update both arrays together, which is what lets ChangePriority find
 * a node without searching. Keys are read through a pointer, so the caller's array must outlive
 * its use here, and a key must be written before the node is inserted or its change announced.
 */
#include "framework/AI/pathfinding/IndexedPriorityQueue.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

#include <utility>

CIndexedPriorityQueue::CIndexedPriorityQueue(const std::vector<float>& keys, int maxSize)
{
    Reset(keys, maxSize);
}

void CIndexedPriorityQueue::Reset(const std::vector<float>& keys, int maxSize)
{
    m_Keys = &keys;
    m_iMaxSize = maxSize > 0 ? maxSize : 0;
    m_iSize = 0;
    // One slot more than there are nodes: entry 0 stays unused, so the children of entry p are 2p
    // and 2p + 1.
    m_Heap.assign(static_cast<size_t>(m_iMaxSize) + 1, 0);
    m_Positions.assign(static_cast<size_t>(m_iMaxSize) + 1, 0);
}

void CIndexedPriorityQueue::Swap(int a, int b)
{
    std::swap(m_Heap[a], m_Heap[b]);
    m_Positions[m_Heap[a]] = a;
    m_Positions[m_Heap[b]] = b;
}

void CIndexedPriorityQueue::ReorderUpwards(int position)
{
    while (position > 1 && Less(m_Heap[position], m_Heap[position / 2]))
    {
        Swap(position, position / 2);
        position /= 2;
    }
}

void CIndexedPriorityQueue::ReorderDownwards(int position, int size)
{
    while (2 * position <= size)
    {
        int child = 2 * position;
        // Equal keys keep the left child.
        if (child + 1 <= size && (*m_Keys)[m_Heap[child]] > (*m_Keys)[m_Heap[child + 1]])
            ++child;
        if (!Less(m_Heap[child], m_Heap[position]))
            break;
        Swap(position, child);
        position = child;
    }
}

void CIndexedPriorityQueue::Insert(int node)
{
    const bool room = m_iSize + 1 <= m_iMaxSize;
    RQWarning(room, "m_iSize+1 <= m_iMaxSize", "AI/pathfinding/PriorityQueue", __LINE__, "Assert!");
    if (!room)
    {
        // Writing on would run past the heap.
        RQDebugBreak();
        return;
    }
    const bool known = node >= 0 && node < m_iMaxSize && static_cast<size_t>(node) < m_Keys->size();
    RQWarning(known, "node_index < GetNumNodes()", "AI/pathfinding/PriorityQueue", __LINE__, "Assert!");
    if (!known)
    {
        RQDebugBreak();
        return;
    }
    ++m_iSize;
    m_Heap[m_iSize] = node;
    m_Positions[node] = m_iSize;
    ReorderUpwards(m_iSize);
}

// With five nodes, the top swaps into entry 5, the sift down covers entries 1 to 4, and entry 5 is
// read before the size drops to 4.
int CIndexedPriorityQueue::Pop()
{
    if (m_iSize == 0)
        return -1;
    Swap(1, m_iSize);
    ReorderDownwards(1, m_iSize - 1);
    return m_Heap[m_iSize--];
}

// Sifts upwards only, so a key that has risen would leave its node where it is.
void CIndexedPriorityQueue::ChangePriority(int node)
{
    if (node < 0 || node >= m_iMaxSize)
        return;
    // Popping does not erase a node's position and a node never queued has 0, so the position
    // alone does not prove that the node is queued.
    const int position = m_Positions[node];
    // Only a node that is in the heap now moves.
    if (position >= 1 && position <= m_iSize && m_Heap[position] == node)
        ReorderUpwards(position);
}
