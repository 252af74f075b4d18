#pragma once
// One HTTP request run on a "comthread" worker of its own, reporting once through OnSuccess or OnFailure (both called
// on that worker, so a subclass that touches shared state locks it itself).
//
// Lifetime: a callback never runs once Cancel has returned. A derived class calls Cancel first thing in its
// destructor, so the request is stopped and waited for before any of its own state goes; the base destructor cancels
// too, so at worst a task deleted in flight reports nothing.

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
    // Runs the request on a new paused thread and resumes it. The address, type and post data must not change after.
    void Start();
    // No callback runs after this returns: one under way is finished first, and then the worker is waited for (its
    // request ends within its time-out). From inside the task's own callback it only stops later callbacks.
    void Cancel();
    bool IsCancelled() const;

    static unsigned long RequestThreadUpdate(CThread& thread, void* task);

    CSmartPointer<CThread> Thread;
    void* UserData;
    CString URL;
    EIPRequestType RequestType;
    CByteStream PostData;

private:
    struct CCallbackState;

    // Shared with the worker, so its lock outlives a task that deletes itself inside its callback.
    std::shared_ptr<CCallbackState> Callbacks;

    CHTTPTaskBase(CHTTPTaskBase const&) = delete;
    CHTTPTaskBase& operator=(CHTTPTaskBase const&) = delete;
};
