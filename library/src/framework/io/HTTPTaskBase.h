#pragma once
// One HTTP request run on a "comthread" worker of its own, reporting once through OnSuccess or OnFailure (both called
// on that worker, so a subclass that touches shared state locks it itself).
//
// Lifetime: a callback never runs once Cancel has returned, and Cancel returns within CIPRequest::StopCheckMs of a
// receive, whatever the server does. A task is started only as a CHTTPTask<T> (T being the task class), whose
// destructor cancels before T's own destructor runs: so no callback can run while a derived task is being destroyed,
// whoever deletes it and however its destructor is written. A task deleted in its own callback is not touched again.

#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/io/ByteStream.h"
#include "framework/io/IPRequest.h"
#include "framework/threads/Thread.h"

#include <memory>

class CHTTPTaskBase
{
public:
    CHTTPTaskBase(CString const& url, EIPRequestType type);
    // Waits for the worker to end and releases it; from the worker itself (a task deleting itself in its callback)
    // the release is left to the next task started or ended on another thread.
    virtual ~CHTTPTaskBase();

    virtual void OnSuccess(CByteStream const& response);
    virtual void OnFailure(CByteStream const& response);

    // The task owns the block and frees it (and one it replaces) with plain operator delete.
    void SetUserData(void* data);
    void SetPostData(void const* data, unsigned int size);
    // No callback runs after this returns: one under way is finished first, and then the worker is waited for (its
    // request stops within CIPRequest::StopCheckMs). From inside the task's own callback it only stops later callbacks.
    void Cancel();
    bool IsCancelled() const;

    static unsigned long RequestThreadUpdate(CThread& thread, void* task);

    CSmartPointer<CThread> Thread;
    void* UserData;
    CString URL;
    EIPRequestType RequestType;
    CByteStream PostData;

    // The receive time-out and the total time limit of a task's request.
    static const int RequestTimeoutMs = 5000;
    static const int RequestTotalTimeoutMs = 120000;

private:
    template <class TTask>
    friend class CHTTPTask;

    // Runs the request on a new paused thread and resumes it. The address, type and post data must not change after.
    void Start();

    struct CCallbackState;

    // Shared with the worker, so its lock outlives a task that deletes itself inside its callback.
    std::shared_ptr<CCallbackState> Callbacks;

    CHTTPTaskBase(CHTTPTaskBase const&) = delete;
    CHTTPTaskBase& operator=(CHTTPTaskBase const&) = delete;
};

// The only kind of task that can be started: the most derived class, so its destructor runs first and stops the
// request before any state of TTask goes.
template <class TTask>
class CHTTPTask final : public TTask
{
public:
    using TTask::TTask;
    ~CHTTPTask() override { this->Cancel(); }

    void Start() { CHTTPTaskBase::Start(); }
};
