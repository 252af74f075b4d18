#pragma once
// A scripted playback channel: set-up answers, write results and channel states come from the test, every call is
// recorded, and each write waits until the test allows one more (or the writer is woken), so the sound thread runs
// exactly as far as the test lets it. The state outlives the channel, which the mixer deletes.

#include "Platform/host/HostPcmChannel.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct CFakePcmChannelState
{
    std::mutex Lock;
    std::condition_variable Changed;
    CHostPcmChannelInfo Info{8000, 48000, 512};
    CString MixerGroupName = "PCM";
    std::map<std::string, int> Failures;  // set-up call name -> negative result
    std::deque<int> WriteResults;         // bytes taken by the next writes; the rest take everything
    std::deque<int> PrepareResults;       // results of the prepares after set-up; the rest succeed
    int StatusResult = 0;
    int StatusValue = HostPcmStatus_Underrun;
    int WritesAllowed = 0;
    int Prepares = 0;
    bool Woken = false;
    CHostPcmChannelParams Params;
    std::vector<std::string> Calls;
    std::vector<std::vector<uint8_t>> Written;

    void Allow(int writes)
    {
        std::lock_guard<std::mutex> lock(Lock);
        WritesAllowed += writes;
        Changed.notify_all();
    }
    std::vector<std::string> GetCalls()
    {
        std::lock_guard<std::mutex> lock(Lock);
        return Calls;
    }
    size_t CallCount()
    {
        std::lock_guard<std::mutex> lock(Lock);
        return Calls.size();
    }
};

class CFakePcmChannel : public CHostPcmChannel
{
public:
    explicit CFakePcmChannel(std::shared_ptr<CFakePcmChannelState> state) : State(std::move(state)) {}

    int Open(int& card, int& device) override
    {
        card = 0;
        device = 3;
        return SetUpCall("open");
    }
    int Info(CHostPcmChannelInfo& info) override
    {
        info = State->Info;
        return SetUpCall("info");
    }
    int SetParams(const CHostPcmChannelParams& params) override
    {
        State->Params = params;
        return SetUpCall("params");
    }
    int Prepare() override
    {
        std::lock_guard<std::mutex> lock(State->Lock);
        State->Calls.push_back("prepare");
        if (State->Failures.count("prepare"))
            return State->Failures["prepare"];
        if (++State->Prepares == 1 || State->PrepareResults.empty())
            return 0;
        const int result = State->PrepareResults.front();
        State->PrepareResults.pop_front();
        return result;
    }
    int Setup(CHostPcmChannelSetup& setup) override
    {
        setup.FragmentSize = State->Params.FragmentSize;
        setup.MixerDevice = 1;
        setup.MixerGroupName = State->MixerGroupName;
        return SetUpCall("setup");
    }
    int OpenMixer(int, int device) override { return SetUpCall(device == 1 ? "mixer" : "mixer on a wrong device"); }
    int Write(const void* data, int bytes) override
    {
        std::unique_lock<std::mutex> lock(State->Lock);
        State->Changed.wait(lock, [this] { return State->Woken || State->WritesAllowed > 0; });
        if (State->Woken)
            return 0;
        --State->WritesAllowed;
        State->Calls.push_back("write " + std::to_string(bytes));
        State->Written.emplace_back(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        State->Changed.notify_all();
        if (State->WriteResults.empty())
            return bytes;
        const int result = State->WriteResults.front();
        State->WriteResults.pop_front();
        return result;
    }
    int Status(int& status) override
    {
        std::lock_guard<std::mutex> lock(State->Lock);
        State->Calls.push_back("status");
        status = State->StatusValue;
        return State->StatusResult;
    }
    void WakeWriter() override
    {
        std::lock_guard<std::mutex> lock(State->Lock);
        State->Woken = true;
        State->Changed.notify_all();
    }

private:
    int SetUpCall(const char* name)
    {
        std::lock_guard<std::mutex> lock(State->Lock);
        State->Calls.push_back(name);
        return State->Failures.count(name) ? State->Failures[name] : 0;
    }

    std::shared_ptr<CFakePcmChannelState> State;
};
