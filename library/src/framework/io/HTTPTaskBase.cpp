#include "framework/io/HTTPTaskBase.h"

#include "framework/core/LogOutput.h"

#include <atomic>
#include <vector>

namespace
{
// Threads whose task was deleted on the thread itself: nobody can wait for them there, so they are released later
// from another thread, or at exit.
class CFinishedThreads
{
public:
    ~CFinishedThreads() { ReleaseAll(); }

    void Park(CSmartPointer<CThread>& thread)
    {
        CThreadCriticalSection::CScopedLock hold(Lock);
        Threads.push_back(thread);
        thread = nullptr;
    }

    // Releases every parked thread but the calling one; each release waits for its thread to end, which it does
    // right after its callback.
    void ReleaseAll()
    {
        std::vector<CSmartPointer<CThread>> threads;
        CThreadCriticalSection::CScopedLock hold(Lock);
        threads.swap(Threads);
        for (CSmartPointer<CThread>& thread : threads)
            if (thread.Get() == CThread::GetCallingThread())
                Threads.push_back(thread);
    }

private:
    CThreadCriticalSection Lock;
    std::vector<CSmartPointer<CThread>> Threads;
};

CFinishedThreads& FinishedThreads()
{
    static CFinishedThreads threads;
    return threads;
}

unsigned int const ScratchPadSize = 16000;
} // namespace

struct CHTTPTaskBase::CCallbackState
{
    // Held while a callback runs, so Cancel on another thread waits for it to finish.
    CThreadCriticalSection Lock;
    // Also the request's stop flag, read without the lock.
    std::atomic<bool> Cancelled{false};
};

CHTTPTaskBase::CHTTPTaskBase(CString const& url, EIPRequestType type)
    : UserData(nullptr), URL(url), RequestType(type), PostData(CByteStream::BS_Mode_ReadWrite, nullptr, 0),
      Callbacks(std::make_shared<CCallbackState>())
{
}

CHTTPTaskBase::~CHTTPTaskBase()
{
    Cancel();
    FinishedThreads().ReleaseAll();
    operator delete(UserData);
}

void CHTTPTaskBase::Cancel()
{
    {
        CThreadCriticalSection::CScopedLock hold(Callbacks->Lock);
        Callbacks->Cancelled = true;
    }
    if (Thread.Get() != nullptr && CThread::GetCallingThread() == Thread.Get())
        FinishedThreads().Park(Thread);
    else
        Thread = nullptr; // waits for the worker to end
}

bool CHTTPTaskBase::IsCancelled() const
{
    CThreadCriticalSection::CScopedLock hold(Callbacks->Lock);
    return Callbacks->Cancelled;
}

void CHTTPTaskBase::OnSuccess(CByteStream const&)
{
    CLogOutput::OutputString(CString("CHTTPTaskBase::OnSuccess"));
}

void CHTTPTaskBase::OnFailure(CByteStream const&)
{
    CLogOutput::OutputString(CString("CHTTPTaskBase::OnFailure"));
}

void CHTTPTaskBase::SetUserData(void* data)
{
    if (data != UserData)
        operator delete(UserData);
    UserData = data;
}

void CHTTPTaskBase::SetPostData(void const* data, unsigned int size)
{
    CIPRequest::CopyPostData(PostData, data, size);
}

void CHTTPTaskBase::Start()
{
    FinishedThreads().ReleaseAll();
    Thread = new CThread(CString("comthread"), &CHTTPTaskBase::RequestThreadUpdate, this, ScratchPadSize);
    Thread->Resume();
}

unsigned long CHTTPTaskBase::RequestThreadUpdate(CThread& thread, void* data)
{
    CHTTPTaskBase* task = static_cast<CHTTPTaskBase*>(data);
    // The task lives until this function returns unless its own callback deletes it: Cancel waits for the worker.
    const std::shared_ptr<CCallbackState> callbacks = task->Callbacks;
    {
        CIPRequest request(task->URL, task->RequestType, CIPRequest::DefaultConnectTimeoutMs, &callbacks->Cancelled);
        request.TotalTimeoutMs = RequestTotalTimeoutMs;
        if (task->RequestType == EIPRequestType_Post)
            request.SetPostData(task->PostData.GetWriteData(), task->PostData.GetSize());
        CByteStream response(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        bool ok = request.SendAndWait(response, RequestTimeoutMs, nullptr, nullptr);
        thread.Exit();
        CThreadCriticalSection::CScopedLock hold(callbacks->Lock);
        if (callbacks->Cancelled)
            return 0;
        // The task may be gone once its callback returns: nothing below touches it.
        if (ok)
            task->OnSuccess(response);
        else
            task->OnFailure(response);
    }
    return 0;
}
