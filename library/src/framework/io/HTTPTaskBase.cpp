#include "framework/io/HTTPTaskBase.h"

#include "framework/core/LogOutput.h"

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
int const RequestTimeoutMs = 5000;
} // namespace

CHTTPTaskBase::CHTTPTaskBase(CString const& url, EIPRequestType type)
    : UserData(nullptr), URL(url), RequestType(type), PostData(CByteStream::BS_Mode_ReadWrite, nullptr, 0)
{
}

CHTTPTaskBase::~CHTTPTaskBase()
{
    if (Thread.Get() != nullptr && CThread::GetCallingThread() == Thread.Get())
        FinishedThreads().Park(Thread);
    else
    {
        Thread = nullptr;
        FinishedThreads().ReleaseAll();
    }
    operator delete(UserData);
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
    {
        CIPRequest request(task->URL, task->RequestType);
        if (task->RequestType == EIPRequestType_Post)
            request.SetPostData(task->PostData.GetWriteData(), task->PostData.GetSize());
        CByteStream response(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        bool ok = request.SendAndWait(response, RequestTimeoutMs, nullptr, nullptr);
        // The task may be gone once its callback returns: nothing below touches it.
        thread.Exit();
        if (ok)
            task->OnSuccess(response);
        else
            task->OnFailure(response);
    }
    return 0;
}
