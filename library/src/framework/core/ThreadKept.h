#pragma once
// A per-thread object made on first use that says when the thread's teardown has destroyed it. Code that may run from
// a static's destructor after that (a world freed with the framework at exit, a line logged then) gets null and does
// without, rather than use the destroyed object. The tag keeps two users of one type apart.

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
