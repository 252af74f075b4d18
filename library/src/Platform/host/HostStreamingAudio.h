#pragma once
// The device's streaming voices: a voice handed a set of buffers and a refill is fed block by block, as the device's
// audio service feeds a streamed source. Each turn of the service (the platform's ProcessStreamingAudio, once a frame
// on the game's thread) asks the refill of every playing voice for one more block while less than two blocks wait,
// handing it the voice's buffers in turn, and keeps a mono copy of what the buffer then describes; the sound output
// mixes what waits into every fragment it writes, on its own thread, at the voice's volume. A voice with nothing
// waiting is silent: it never repeats old sound.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CAudioBufferHandle;
class CAudioSourceHandle;

class CHostStreamingAudio
{
public:
    // Fills the buffer it is given with the next block (points it at interleaved 16-bit frames and sets their size,
    // rate and channels); false adds nothing.
    using CRefill = bool (*)(const CAudioBufferHandle& buffer, void* context);

    // The most frames one block may add; a description beyond it is cut.
    static constexpr unsigned int MaxBlockFrames = 65536;

    static CHostStreamingAudio& Get();
    ~CHostStreamingAudio();

    // From now on the voice is streamed through the refill (replacing what it had). The buffers' descriptions are
    // copied: the caller may free its own at any time. A null refill stops streaming the voice.
    void Add(const CAudioSourceHandle& voice, const std::vector<CAudioBufferHandle*>& buffers, CRefill refill,
             void* context);
    // Forgets the voice and what waits for it; the refill is not called again. On a thread other than the service's,
    // Add and Remove wait for a refill of the voice under way to end, so the caller may free the refill's context.
    void Remove(const CAudioSourceHandle& voice);
    // Play, Stop (what waits goes) and Pause (what waits stays) of a streamed voice; false for any other voice.
    bool Play(const CAudioSourceHandle& voice);
    bool Stop(const CAudioSourceHandle& voice);
    bool Pause(const CAudioSourceHandle& voice);

    // The service's turn: one block more for every playing voice with less than two waiting. On the thread that owns
    // what the refills read. No lock of the service is held through a refill: it takes its owner's locks, which its
    // owner may hold when it stops or removes the voice; a refill may stop or remove voices itself.
    void Service();
    // Adds what waits for the playing voices into count mono samples at the rate; called by the sound output.
    void MixInto(short* samples, int count, int rate);

    // What tests look at: whether the voice is streamed and playing, and the mono samples waiting for it.
    bool IsStreamed(const CAudioSourceHandle& voice) const;
    bool IsPlaying(const CAudioSourceHandle& voice) const;
    size_t GetWaiting(const CAudioSourceHandle& voice) const;

private:
    struct SVoice;

    CHostStreamingAudio() = default;
    SVoice* Find(const CAudioSourceHandle& voice) const;
    // Called with the lock held: waits, off the service's thread, until no refill of the entry is under way.
    void AwaitRefill(std::unique_lock<std::mutex>& lock, const SVoice* entry);
    // Appends the block the buffer describes, as mono samples.
    static void Keep(SVoice& voice, const CAudioBufferHandle& buffer);

    mutable std::mutex Lock;
    std::vector<std::shared_ptr<SVoice>> Voices;
    // The voice whose refill is under way (its block not yet kept), on which thread; Refilled tells its end.
    const SVoice* Refilling = nullptr;
    std::thread::id ServiceThread;
    std::condition_variable Refilled;
    unsigned int Turn = 0;
};
