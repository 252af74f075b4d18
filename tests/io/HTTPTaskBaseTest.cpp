#include "framework/io/HTTPTaskBase.h"

#include "support/LocalHttpServer.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Counts its callbacks, notes the thread they ran on and lets the test wait for them.
class CRecordingTask : public CHTTPTaskBase
{
public:
    CRecordingTask(std::string const& url, EIPRequestType type, bool deleteSelf = false)
        : CHTTPTaskBase(CString(url.c_str()), type), DeleteSelf(deleteSelf)
    {
    }

    void OnSuccess(CByteStream const& response) override
    {
        CHTTPTaskBase::OnSuccess(response);
        Record(true, response);
    }

    void OnFailure(CByteStream const& response) override
    {
        CHTTPTaskBase::OnFailure(response);
        Record(false, response);
    }

    struct Outcome
    {
        std::mutex Lock;
        std::condition_variable Changed;
        int Successes = 0;
        int Failures = 0;
        std::string ThreadName;
        std::string Body;
        // The thread that ran the callback, for seeing when it is released.
        CWeakPointer<CThread> Thread;

        // Waits, bounded, until a callback has run.
        bool Wait()
        {
            std::unique_lock<std::mutex> hold(Lock);
            return Changed.wait_for(hold, std::chrono::seconds(20), [this] { return Successes + Failures > 0; });
        }
    };

    Outcome* Result = nullptr;

private:
    void Record(bool success, CByteStream const& response)
    {
        Outcome* result = Result;
        CThread* thread = CThread::GetCallingThread();
        {
            std::lock_guard<std::mutex> hold(result->Lock);
            (success ? result->Successes : result->Failures) += 1;
            result->ThreadName = thread ? thread->GetName().c_str() : "";
            result->Thread = thread;
            result->Body.assign(reinterpret_cast<char const*>(response.Data), response.GetSize());
        }
        // A task may end itself from its own callback; it is not touched afterwards.
        if (DeleteSelf)
            delete this;
        result->Changed.notify_all();
    }

    bool DeleteSelf;
};

CLocalHttpServer::Handler Answer(std::string const& response)
{
    return [response](int socket, std::string const&, int) { CLocalHttpServer::Send(socket, response); };
}
} // namespace

TEST(ThreadHTTPTaskBase, SuccessRunsOnComthreadOnceAndDeletingTheTaskReleasesTheThread)
{
    CLocalHttpServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nyes"));
    CRecordingTask::Outcome outcome;
    CRecordingTask* task = new CRecordingTask(server.Url("/ok"), EIPRequestType_Get);
    task->Result = &outcome;
    task->SetUserData(operator new(16));
    testing::internal::CaptureStdout();
    task->Start();
    ASSERT_TRUE(outcome.Wait());
    EXPECT_EQ(outcome.Thread.Get(), task->Thread.Get());
    delete task;
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(outcome.Thread.Get(), nullptr);
    EXPECT_EQ(outcome.Successes, 1);
    EXPECT_EQ(outcome.Failures, 0);
    EXPECT_EQ(outcome.ThreadName, "comthread");
    EXPECT_EQ(outcome.Body, std::string("yes") + std::string(4, '\0'));
    EXPECT_NE(log.find("Thread 'comthread' started on processor X\n"), std::string::npos);
    EXPECT_NE(log.find("CHTTPTaskBase::OnSuccess"), std::string::npos);
}

TEST(ThreadHTTPTaskBase, FailureIsReportedOnceAndPostDataIsSent)
{
    CLocalHttpServer server(Answer("HTTP/1.1 500 Broken\r\n\r\n"));
    CRecordingTask::Outcome outcome;
    CRecordingTask* task = new CRecordingTask(server.Url("/post"), EIPRequestType_Post);
    task->Result = &outcome;
    task->SetPostData("abc", 3);
    testing::internal::CaptureStdout();
    task->Start();
    ASSERT_TRUE(outcome.Wait());
    delete task;
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(outcome.Successes, 0);
    EXPECT_EQ(outcome.Failures, 1);
    EXPECT_NE(log.find("CHTTPTaskBase::OnFailure"), std::string::npos);
    ASSERT_EQ(server.GetRequests().size(), 1u);
    EXPECT_NE(server.GetRequests()[0].find("Content-Length: 3\r\n\r\nabc"), std::string::npos);
}

TEST(ThreadHTTPTaskBase, TaskDeletedInItsOwnCallbackLeavesItsThreadToBeReleasedElsewhere)
{
    CLocalHttpServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    CRecordingTask::Outcome outcome;
    CRecordingTask* task = new CRecordingTask(server.Url("/self"), EIPRequestType_Get, true);
    task->Result = &outcome;
    testing::internal::CaptureStdout();
    task->Start();
    ASSERT_TRUE(outcome.Wait());
    // The next task ended on another thread releases the parked one, after it has ended.
    {
        CHTTPTaskBase other(CString("http://127.0.0.1:1/"), EIPRequestType_Get);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(outcome.Thread.Get(), nullptr);
    EXPECT_EQ(outcome.Successes, 1);
}

namespace
{
// A task whose state goes before the base's: its destructor cancels first, as every derived task does, or leaves it
// to the base.
class CStatefulTask : public CHTTPTaskBase
{
public:
    CStatefulTask(std::string const& url, bool cancelsFirst)
        : CHTTPTaskBase(CString(url.c_str()), EIPRequestType_Get), CancelsFirst(cancelsFirst)
    {
    }
    ~CStatefulTask() override
    {
        if (CancelsFirst)
            Cancel();
        Answers.clear();
    }
    void OnSuccess(CByteStream const& response) override
    {
        Answers.push_back(std::string(reinterpret_cast<char const*>(response.Data), response.GetSize()));
    }

    std::vector<std::string> Answers;
    bool CancelsFirst;
};
} // namespace

// The server answers only once the task has been cancelled, so the answer always arrives after the cancel.
TEST(ThreadHTTPTask, TaskCancelledOrDeletedWhileItsRequestIsInFlightReportsNothing)
{
    for (bool const cancelsFirst : {true, false})
    {
        std::atomic<CHTTPTaskBase*> inFlight{nullptr};
        CLocalHttpServer server([&](int socket, std::string const&, int) {
            WaitUntil([&] { return inFlight.load() && inFlight.load()->IsCancelled(); });
            CLocalHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlate");
        });
        testing::internal::CaptureStdout();
        auto* task = new CStatefulTask(server.Url("/slow"), cancelsFirst);
        inFlight = task;
        task->Start();
        ASSERT_TRUE(WaitUntil([&] { return server.GetRequests().size() == 1; }));
        delete task;
        std::string const log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("CHTTPTaskBase::OnSuccess"), std::string::npos) << log;
    }
}

TEST(ThreadHTTPTask, OwnerCancelsAnInFlightRequestAndKeepsTheTask)
{
    std::atomic<CHTTPTaskBase*> inFlight{nullptr};
    CLocalHttpServer server([&](int socket, std::string const&, int) {
        WaitUntil([&] { return inFlight.load() && inFlight.load()->IsCancelled(); });
        CLocalHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlate");
    });
    testing::internal::CaptureStdout();
    CStatefulTask task(server.Url("/slow"), true);
    inFlight = &task;
    task.Start();
    ASSERT_TRUE(WaitUntil([&] { return server.GetRequests().size() == 1; }));
    task.Cancel();
    EXPECT_EQ(task.Thread.Get(), nullptr); // the worker has ended
    EXPECT_TRUE(task.Answers.empty());
    testing::internal::GetCapturedStdout();
}
