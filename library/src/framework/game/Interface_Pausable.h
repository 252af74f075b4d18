#pragma once
// A pause requester list: the owner counts as paused while anyone holds a request. Requesters are untyped, and the
// same requester may ask more than once; each release takes back one request.

#include <algorithm>
#include <vector>

class CInterface_Pausable
{
public:
    void RequestPause(void* requester) { PauseRequests.push_back(requester); }
    // Removes the first request of that requester; the others keep their order.
    void ReleasePause(void* requester)
    {
        auto found = std::find(PauseRequests.begin(), PauseRequests.end(), requester);
        if (found != PauseRequests.end())
            PauseRequests.erase(found);
    }
    bool IsPaused() const { return !PauseRequests.empty(); }

    std::vector<void*> PauseRequests;

protected:
    ~CInterface_Pausable() = default;
};
