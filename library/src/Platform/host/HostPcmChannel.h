#pragma once
// A blocking 16-bit PCM playback channel as the sound thread drives it: open, read what the device offers, set the
// parameters, prepare, read the set-up back, open its mixer, then write fragments. Calls return 0 or more on success
// and a negative error number on failure; Write returns the bytes it took.

#include "framework/core/BaseString.h"

struct CHostPcmChannelInfo
{
    int MinRate = 0;
    int MaxRate = 0;
    int MinFragmentSize = 0;  // bytes
};

// Always interleaved signed 16-bit little-endian, blocking writes, starting once the queue is full and stopping on an
// under-run.
struct CHostPcmChannelParams
{
    int Rate = 0;
    int Voices = 0;
    int FragmentSize = 0;  // bytes
    int MinFragments = 0;
    int MaxFragments = 0;
};

struct CHostPcmChannelSetup
{
    int FragmentSize = 0;  // bytes, as the device confirms it
    int MixerDevice = 0;
    CString MixerGroupName;
};

enum EHostPcmStatus
{
    HostPcmStatus_NotReady = 0,
    HostPcmStatus_Ready = 1,
    HostPcmStatus_Prepared = 2,
    HostPcmStatus_Running = 3,
    HostPcmStatus_Underrun = 4
};

class CHostPcmChannel
{
public:
    virtual ~CHostPcmChannel() = default;

    virtual int Open(int& card, int& device) = 0;
    virtual int Info(CHostPcmChannelInfo& info) = 0;
    virtual int SetParams(const CHostPcmChannelParams& params) = 0;
    virtual int Prepare() = 0;
    virtual int Setup(CHostPcmChannelSetup& setup) = 0;
    virtual int OpenMixer(int card, int device) = 0;
    // Blocks while the device's queue is full; returns the bytes taken, fewer (or a negative number) after an
    // under-run or once the writer was woken.
    virtual int Write(const void* data, int bytes) = 0;
    virtual int Status(int& status) = 0;
    // Makes a blocked write, and every later one, return at once: the sound thread is to exit.
    virtual void WakeWriter() = 0;

    // The text of a negative error number.
    static CString ErrorText(int code);
};
