#pragma once
// A per-thread object made on first use that says when the thread's teardown has destroyed it. Code that may run from
// a static's destructor after that (a world freed with the framework at exit, a line logged then) gets null and does
// without, rather than use the destroyed object. The tag keeps two users of one type apart.

#include <cstddef>
#include <memory>
#include <vector>

template <class T, class Tag>
class CThreadKept
{
public:
    // Null once the thread's teardown has destroyed it, and while it does.
    static T* Get()
    {
        if (Gone)
            return nullptr;
        thread_local CHolder holder;
        return &holder.Value;
    }

private:
    struct CHolder
    {
        T Value{};
        // Before the value goes: what its destruction calls already sees it gone.
        ~CHolder() { Gone = true; }
    };
    static thread_local bool Gone;
};

template <class T, class Tag>
thread_local bool CThreadKept<T, Tag>::Gone = false;

// One of a per-thread stack of kept objects, taken for the length of a scope; a call reached from inside it (a
// handler that comes back to the same code) takes the next one down. Kept objects keep their memory from call to call.
// Past the thread's teardown the scope has an object of its own.
template <class T, class Tag>
class CThreadKeptScope
{
public:
    CThreadKeptScope() : Kept(CThreadKept<std::vector<std::unique_ptr<T>>, Tag>::Get())
    {
        if (!Kept)
        {
            Own = std::make_unique<T>();
            Value = Own.get();
            return;
        }
        if (Kept->size() <= Depth)
            Kept->push_back(std::make_unique<T>());
        Value = (*Kept)[Depth++].get();
    }
    ~CThreadKeptScope()
    {
        if (Kept)
            --Depth;
    }
    CThreadKeptScope(const CThreadKeptScope&) = delete;
    CThreadKeptScope& operator=(const CThreadKeptScope&) = delete;

    T& Get() const { return *Value; }

private:
    std::vector<std::unique_ptr<T>>* Kept;
    std::unique_ptr<T> Own;
    T* Value = nullptr;
    static thread_local size_t Depth;
};

template <class T, class Tag>
thread_local size_t CThreadKeptScope<T, Tag>::Depth = 0;
