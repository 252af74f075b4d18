/*
 * Runs HTTP tasks against a server on the loopback address and checks how often their callbacks
 * run, on which thread and with what bytes. A recording task copies what its callback saw into an
 * outcome object on the test's stack, so the results outlive the task, and the test thread blocks
 * on that object until a callback has run. The later tests aim cancelling and deleting at a
 * request that is still being answered: atomics shared with the server's handler hold the answer
 * back until the moment under test. Declaration order matters there, since the handler uses those
 * atomics by reference and they must outlive the server.
 */
#include "framework/io/HTTPTaskBase.h"

#include "support/LocalHttpServer.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <functional>
#include <type_traits>
#include <utility>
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

    // Belongs to the test and not to the task, because the task may already be deleted when the
    // test reads it. It has to stay alive until the worker has finished with it.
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
            // The predicate is checked under the lock before sleeping, so a callback that ran
            // before the test got here is not missed and a spurious wake-up does not end the wait.
            // The result is false when 20 seconds pass without a callback.
            std::unique_lock<std::mutex> hold(Lock);
            return Changed.wait_for(hold, std::chrono::seconds(20), [this] { return Successes + Failures > 0; });
        }
    };

    // Must be set before Start: the worker reads it without a lock, and Record uses it without a
    // null check.
    Outcome* Result = nullptr;

private:
    void Record(bool success, CByteStream const& response)
    {
        // Copied to a local because Result is a member: once the task has deleted itself, the
        // outcome can be reached through this copy alone.
        Outcome* result = Result;
        CThread* thread = CThread::GetCallingThread();
        {
            std::lock_guard<std::mutex> hold(result->Lock);
            (success ? result->Successes : result->Failures) += 1;
            // When there is no thread object for the caller the name is left empty, so a callback
            // on such a thread fails the name check instead of crashing here.
            result->ThreadName = thread ? thread->GetName().c_str() : "";
            result->Thread = thread;
            // The size is passed explicitly because the response ends in zero bytes that belong to
            // the expected body; treating it as a C string would cut them off.
            result->Body.assign(reinterpret_cast<char const*>(response.Data), response.GetSize());
        }
        // A task may end itself from its own callback; it is not touched afterwards.
        if (DeleteSelf)
            delete this;
        result->Changed.notify_all();
    }

    // A task built with this set must come from new, and the test must neither touch nor delete it
    // once it has been started.
    bool DeleteSelf;
};

} // namespace

// Follows one successful request from start to release. While the task exists, the weak pointer
// noted in the callback equals the task's own thread; after the delete it must read null, which
// shows that the thread object went with the task.
TEST(ThreadHTTPTaskBase, SuccessRunsOnComthreadOnceAndDeletingTheTaskReleasesTheThread)
{
    CLocalHttpServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nyes"));
    CRecordingTask::Outcome outcome;
    auto* task = new CHTTPTask<CRecordingTask>(server.Url("/ok"), EIPRequestType_Get);
    task->Result = &outcome;
    // The test keeps no pointer to this block and does not free it, so releasing it is left to the
    // task.
    task->SetUserData(operator new(16));
    testing::internal::CaptureStdout();
    task->Start();
    ASSERT_TRUE(outcome.Wait());
    EXPECT_EQ(outcome.Thread.Get(), task->Thread.Get());
    // Deleted while output is still captured, and before the outcome's fields are read without
    // their lock.
    delete task;
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(outcome.Thread.Get(), nullptr);
    EXPECT_EQ(outcome.Successes, 1);
    EXPECT_EQ(outcome.Failures, 0);
    EXPECT_EQ(outcome.ThreadName, "comthread");
    // The three bytes of the answer are followed by four zero bytes, so the callback is expected
    // to see seven bytes in total.
    EXPECT_EQ(outcome.Body, std::string("yes") + std::string(4, '\0'));
    EXPECT_NE(log.find("Thread 'comthread' started on processor X\n"), std::string::npos);
    EXPECT_NE(log.find("CHTTPTaskBase::OnSuccess"), std::string::npos);
}

// A 500 status must reach OnFailure, once, and not OnSuccess. The request text kept by the server
// shows that the post data still went out, with a length of 3 that matches "abc".
TEST(ThreadHTTPTaskBase, FailureIsReportedOnceAndPostDataIsSent)
{
    CLocalHttpServer server(Answer("HTTP/1.1 500 Broken\r\n\r\n"));
    CRecordingTask::Outcome outcome;
    auto* task = new CHTTPTask<CRecordingTask>(server.Url("/post"), EIPRequestType_Post);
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
    // Asserted rather than expected, because the next line indexes the first request.
    ASSERT_EQ(server.GetRequests().size(), 1u);
    EXPECT_NE(server.GetRequests()[0].find("Content-Length: 3\r\n\r\nabc"), std::string::npos);
}

TEST(ThreadHTTPTaskBase, TaskDeletedInItsOwnCallbackLeavesItsThreadToBeReleasedElsewhere)
{
    CLocalHttpServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    CRecordingTask::Outcome outcome;
    auto* task = new CHTTPTask<CRecordingTask>(server.Url("/self"), EIPRequestType_Get, true);
    task->Result = &outcome;
    testing::internal::CaptureStdout();
    task->Start();
    ASSERT_TRUE(outcome.Wait());
    // The next task ended on another thread releases the parked one, after it has ended.
    {
        // This task is not started. Its construction and destruction on the test's thread are what
        // matter, since a thread cannot wait for its own end from inside its callback.
        CHTTPTaskBase other(CString("http://127.0.0.1:1/"), EIPRequestType_Get);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(outcome.Thread.Get(), nullptr);
    EXPECT_EQ(outcome.Successes, 1);
}

namespace
{
// True when T's Start can be called from outside.
template <class T, class = void>
struct CanStart : std::false_type
{
};
// Chosen when the expression t.Start() compiles from this scope. Access checks are part of
// template substitution, so a Start that cannot be reached from outside is no error here but falls
// back to the false case above.
template <class T>
struct CanStart<T, std::void_t<decltype(std::declval<T&>().Start())>> : std::true_type
{
};
static_assert(!CanStart<CRecordingTask>::value && !CanStart<CHTTPTaskBase>::value,
              "a task class of its own cannot be started: its destructor would run before the request is stopped");
static_assert(CanStart<CHTTPTask<CRecordingTask>>::value, "");

// Sends the header of a long body and then one byte every 20 ms until the client goes away.
CLocalHttpServer::Handler TrickleForever(std::atomic<int>& sent)
{
    return [&sent](int socket, std::string const&, int) {
        // At one byte per 20 ms, a body of 1000000 bytes would take over five hours, so the
        // request cannot complete while the test runs.
        CLocalHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
        for (;;)
        {
            CLocalHttpServer::Send(socket, "x");
            ++sent;
            // The poll is both the pause and the check for the client: 0 means 20 ms passed
            // without an event, anything else means that the connection was closed, has data or
            // failed.
            pollfd closed{socket, POLLIN, 0};
            if (poll(&closed, 1, 20) != 0)
                return;
        }
    };
}

double SecondsOf(std::function<void()> const& action)
{
    auto const start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

// The receive time-out never passes while bytes keep coming, so only looking at the cancel flag between receives ends
// the request.
TEST(ThreadHTTPTask, CancelAndDeleteReturnWithinOneReceiveTimeOutWhileTheServerTrickles)
{
    for (bool const deleting : {false, true})
    {
        SCOPED_TRACE(deleting ? "delete" : "Cancel");
        std::atomic<int> sent{0};
        CLocalHttpServer server(TrickleForever(sent));
        CRecordingTask::Outcome outcome;
        auto* task = new CHTTPTask<CRecordingTask>(server.Url("/trickle"), EIPRequestType_Get);
        task->Result = &outcome;
        testing::internal::CaptureStdout();
        task->Start();
        // Three bytes sent mean that the answer is under way, so the cancel meets a request in
        // progress and not one still connecting.
        ASSERT_TRUE(WaitUntil([&] { return sent.load() >= 3; }));
        double const seconds = SecondsOf([&] {
            if (deleting)
                delete task;
            else
                task->Cancel();
        });
        std::string const log = testing::internal::GetCapturedStdout();
        EXPECT_LT(seconds, CHTTPTaskBase::RequestTimeoutMs / 1000.0);
        EXPECT_NE(log.find("http request cancelled\n"), std::string::npos) << log;
        EXPECT_EQ(outcome.Successes + outcome.Failures, 0);
        // After Cancel the test still owns the task; in the other round it was already deleted
        // inside the timed action.
        if (!deleting)
            delete task;
    }
}

namespace
{
// A task with state of its own whose destructor does not cancel: the answer is sent once that destructor has begun,
// and the destructor waits until a callback has run or the worker is gone, so a callback that could still run would
// run while the task is being destroyed.
struct SRace
{
    // Set first in the task's destructor; the server's handler holds its answer back until it sees
    // this.
    std::atomic<bool> Destroying{false};
    // Set by the handler after sending. The destructor waits for it, so a test whose handler does
    // not set it has to set it beforehand.
    std::atomic<bool> Answered{false};
    std::atomic<int> CallbacksWhileDestroying{0};
    std::atomic<int> Callbacks{0};
};

class CStatefulTask : public CHTTPTaskBase
{
public:
    CStatefulTask(std::string const& url, SRace& race) : CHTTPTaskBase(CString(url.c_str()), EIPRequestType_Get), Race(race)
    {
    }
    ~CStatefulTask() override
    {
        Race.Destroying = true;
        WaitUntil([this] { return Race.Answered.load(); });
        // Ends on either outcome: a callback ran, which the test counts as a failure, or the weak
        // thread pointer is null because the worker is gone. The members are still alive here, so
        // a late callback is counted instead of touching a destroyed vector.
        WaitUntil([this] { return Race.Callbacks.load() > 0 || Thread.Get() == nullptr; });
        Answers.clear();
    }
    void OnSuccess(CByteStream const& response) override { Record(response); }
    void OnFailure(CByteStream const& response) override { Record(response); }

    std::vector<std::string> Answers;

private:
    void Record(CByteStream const& response)
    {
        if (Race.Destroying)
            ++Race.CallbacksWhileDestroying;
        ++Race.Callbacks;
        Answers.push_back(std::string(reinterpret_cast<char const*>(response.Data), response.GetSize()));
    }

    SRace& Race;
};
} // namespace

TEST(ThreadHTTPTask, AnAnswerRacingTheDeleteOfADerivedTaskRunsNoCallback)
{
    SRace race;
    CLocalHttpServer server([&](int socket, std::string const&, int) {
        WaitUntil([&] { return race.Destroying.load(); });
        CLocalHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlate");
        race.Answered = true;
    });
    testing::internal::CaptureStdout();
    auto* task = new CHTTPTask<CStatefulTask>(server.Url("/slow"), race);
    task->Start();
    // Waiting until the server holds the request makes sure that the delete meets one in flight.
    ASSERT_TRUE(WaitUntil([&] { return server.GetRequests().size() == 1; }));
    delete task;
    std::string const log = testing::internal::GetCapturedStdout();
    // Without this check, zero callbacks could simply mean that the answer was never sent.
    EXPECT_TRUE(race.Answered);
    EXPECT_EQ(race.CallbacksWhileDestroying.load(), 0);
    EXPECT_EQ(race.Callbacks.load(), 0) << log;
}

TEST(ThreadHTTPTask, OwnerCancelsAnInFlightRequestAndKeepsTheTask)
{
    std::atomic<CHTTPTaskBase*> inFlight{nullptr};
    CLocalHttpServer server([&](int socket, std::string const&, int) {
        WaitUntil([&] { return inFlight.load() && inFlight.load()->IsCancelled(); });
        CLocalHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlate");
    });
    SRace race;
    // The handler of this test does not set the flag, and the task's destructor waits for it at
    // the end of the scope.
    race.Answered = true;
    testing::internal::CaptureStdout();
    CHTTPTask<CStatefulTask> task(server.Url("/slow"), race);
    // Published before Start so that the handler can watch the task's cancel flag; until then it
    // reads null and keeps waiting.
    inFlight = &task;
    task.Start();
    ASSERT_TRUE(WaitUntil([&] { return server.GetRequests().size() == 1; }));
    task.Cancel();
    EXPECT_EQ(task.Thread.Get(), nullptr); // the worker has ended
    EXPECT_TRUE(task.Answers.empty());
    testing::internal::GetCapturedStdout();
}
