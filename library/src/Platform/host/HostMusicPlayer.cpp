/*
 * Decodes a whole MPEG audio file into mono 16-bit samples and adds them to the sound buffers
 * passed to MixInto. The calls build on each other: CreateContext, AttachOutput, AttachInput, then
 * Play; one made too early returns -1 and leaves its reason for GetErrorCode. From Play on,
 * MixInto moves Position through Samples until the end, or round again when repeating. Lock guards
 * the state that the control calls and the sound thread share.
 */
#include "Platform/host/HostMusicPlayer.h"

#include <mpg123.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

CHostMusicPlayer& CHostMusicPlayer::Get()
{
    // Never destroyed, like the streaming service: the sound thread mixes from it until the process is gone.
    static CHostMusicPlayer* const player = new CHostMusicPlayer;
    return *player;
}

// Takes no lock itself: callers already hold Lock, which is not recursive. The code stays through
// later successful calls until another failure or CreateContext replaces it.
int CHostMusicPlayer::Fail(int code)
{
    ErrorCode = code;
    return -1;
}

int CHostMusicPlayer::CreateContext(const CString&)
{
    std::lock_guard<std::mutex> lock(Lock);
    if (HasContext)
        return Fail(Error_InvalidState);
    HasContext = true;
    ErrorCode = Error_None;
    return 0;
}

int CHostMusicPlayer::DestroyContext()
{
    std::lock_guard<std::mutex> lock(Lock);
    if (!HasContext)
        return Fail(Error_InvalidState);
    HasContext = false;
    HasInput = false;
    Playing = false;
    OutputId = -1;
    Samples.clear();
    InputPath = CString();
    return 0;
}

int CHostMusicPlayer::AttachOutput(const CString& url, const CString& type)
{
    std::lock_guard<std::mutex> lock(Lock);
    if (!HasContext)
        return Fail(Error_InvalidState);
    if (url != "audio:default" || type != "audio")
        return Fail(Error_InvalidParameter);
    OutputId = 0;
    VolumeLevel = 100;
    // Empty until a volume is set, so GetOutputParameter returns no text although the level is
    // 100.
    VolumeText = CString();
    return OutputId;
}

int CHostMusicPlayer::AttachInput(const CString& path, const CString& type)
{
    if (type != "track" && type != "autolist")
    {
        std::lock_guard<std::mutex> lock(Lock);
        return Fail(Error_InvalidParameter);
    }
    {
        std::lock_guard<std::mutex> lock(Lock);
        if (!HasContext || OutputId < 0)
            return Fail(Error_InvalidState);
    }
    // Decoding takes a while: the sound thread must not wait for it.
    std::vector<short> decoded;
    long rate = 0;
    const bool ok = Decode(path, decoded, rate);
    std::lock_guard<std::mutex> lock(Lock);
    if (!ok)
        return Fail(Error_MediaCorrupted);
    // Swapping keeps the locked time short. The old samples land in decoded, which is declared
    // before the lock and so is freed after it is released. A failed decode returns above and
    // leaves the earlier input in place.
    Samples.swap(decoded);
    SampleRate = rate;
    InputPath = path;
    HasInput = true;
    Playing = false;
    Repeat = false;
    return 0;
}

int CHostMusicPlayer::DetachInput()
{
    std::lock_guard<std::mutex> lock(Lock);
    if (!HasInput)
        return Fail(Error_InvalidState);
    HasInput = false;
    Playing = false;
    Samples.clear();
    InputPath = CString();
    return 0;
}

int CHostMusicPlayer::SetInputParameter(const CString& key, const CString& value)
{
    std::lock_guard<std::mutex> lock(Lock);
    if (!HasInput)
        return Fail(Error_InvalidState);
    if (key != "repeat" || (value != "all" && value != "none"))
        return Fail(Error_UnsupportedValue);
    Repeat = value == "all";
    return 0;
}

int CHostMusicPlayer::SetOutputParameter(int outputId, const CString& key, const CString& value)
{
    std::lock_guard<std::mutex> lock(Lock);
    // Before AttachOutput the stored id is -1, so a caller passing -1 would match it without the
    // last test.
    if (!HasContext || outputId != OutputId || OutputId < 0)
        return Fail(Error_InvalidParameter);
    // strtol reports overflow only through errno, so it is cleared first. The end pointer rejects
    // text without digits and trailing characters, such as "50x".
    errno = 0;
    char* end = nullptr;
    const long level = std::strtol(value.c_str(), &end, 10);
    if (key != "volume" || errno != 0 || end == value.c_str() || *end != '\0' || level < 0 || level > 100)
        return Fail(Error_UnsupportedValue);
    VolumeLevel = static_cast<int>(level);
    VolumeText = value;
    return 0;
}

int CHostMusicPlayer::Play()
{
    std::lock_guard<std::mutex> lock(Lock);
    if (!HasInput)
        return Fail(Error_InvalidState);
    Playing = true;
    // Play always starts from the beginning, also after Stop, which keeps the samples but is no
    // pause.
    Position = 0.0;
    FramesPlayed = 0;
    return 0;
}

int CHostMusicPlayer::Stop()
{
    std::lock_guard<std::mutex> lock(Lock);
    if (!HasContext)
        return Fail(Error_InvalidState);
    Playing = false;
    return 0;
}

int CHostMusicPlayer::GetErrorCode() const
{
    std::lock_guard<std::mutex> lock(Lock);
    return ErrorCode;
}

// Adds to what the buffer already holds and leaves it untouched when nothing plays. The volume is
// a decibel scale: 100 gives a gain of 1, 80 gives 0.1, and 0 is full silence.
void CHostMusicPlayer::MixInto(short* samples, int count, int rate)
{
    std::lock_guard<std::mutex> lock(Lock);
    if (!Playing || Samples.empty() || rate <= 0 || SampleRate <= 0)
        return;
    // Silent music still moves on.
    const float gain = VolumeLevel <= 0 ? 0.0f : std::pow(10.0f, static_cast<float>(VolumeLevel - 100) / 20.0f);
    // Source samples per output sample: a 22050 Hz file mixed at 44100 Hz steps by 0.5, so each
    // sample is used twice.
    const double step = static_cast<double>(SampleRate) / rate;
    const double length = static_cast<double>(Samples.size());
    for (int i = 0; i < count; ++i)
    {
        // Tested before the read, so the index below stays inside Samples.
        if (Position >= length)
        {
            if (!Repeat)
            {
                Playing = false;
                return;
            }
            // Keeps the overshoot, so the loop stays in time: with 1000 samples, 1000.5 becomes
            // 0.5.
            Position = std::fmod(Position, length);
        }
        // Summed in a long and then clamped, since a short would wrap: 30000 plus 10000 gives
        // 32767.
        const long mixed = samples[i] + std::lround(Samples[static_cast<size_t>(Position)] * gain);
        samples[i] = static_cast<short>(mixed > 32767 ? 32767 : mixed < -32768 ? -32768 : mixed);
        const double before = Position;
        Position += step;
        // Counts whole source samples passed, not output samples: 0 to 0.5 adds nothing, 0.5 to
        // 1.0 adds one. Repeats go on adding.
        FramesPlayed += static_cast<unsigned long long>(Position) - static_cast<unsigned long long>(before);
    }
}

CString CHostMusicPlayer::GetOutputParameter(const CString& key) const
{
    std::lock_guard<std::mutex> lock(Lock);
    return key == "volume" ? VolumeText : CString();
}

CString CHostMusicPlayer::GetInputPath() const
{
    std::lock_guard<std::mutex> lock(Lock);
    return InputPath;
}

bool CHostMusicPlayer::IsPlaying() const
{
    std::lock_guard<std::mutex> lock(Lock);
    return Playing;
}

unsigned long long CHostMusicPlayer::GetFramesPlayed() const
{
    std::lock_guard<std::mutex> lock(Lock);
    return FramesPlayed;
}

// Runs without Lock, so it fills only the caller's variables and must not touch the shared
// members.
bool CHostMusicPlayer::Decode(const CString& path, std::vector<short>& samples, long& rate)
{
    samples.clear();
    rate = 0;
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (!decoder)
        return false;
    // Mono 16-bit at whatever rate the file has: the mix resamples.
    mpg123_param(decoder, MPG123_FLAGS, MPG123_FORCE_MONO | MPG123_QUIET, 0.0);
    // Clears the accepted formats, so that only the mono 16-bit ones added below remain.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder, rates[i], MPG123_MONO, MPG123_ENC_SIGNED_16);
    bool ok = mpg123_open(decoder, path.c_str()) == MPG123_OK;
    int channels = 0;
    int encoding = 0;
    if (ok)
        ok = mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK && channels == 1 &&
             encoding == MPG123_ENC_SIGNED_16 && rate > 0;
    alignas(short) unsigned char block[16384];
    while (ok)
    {
        size_t done = 0;
        const int result = mpg123_read(decoder, block, sizeof(block), &done);
        const short* decoded = reinterpret_cast<const short*>(block);
        // The block that would pass the limit is dropped whole; ok stays true, so what came before
        // it is kept.
        if (samples.size() + done / 2 > MaxSamples)
            break; // longer music is cut
        // Stored before the result is looked at, because a read that ends the file or fails may
        // still deliver samples.
        samples.insert(samples.end(), decoded, decoded + done / 2);
        if (result == MPG123_DONE)
            break;
        if (result == MPG123_NEW_FORMAT)
        {
            long newRate = 0;
            mpg123_getformat(decoder, &newRate, &channels, &encoding);
            // One SampleRate serves the whole track, so a change of rate midway fails the decode.
            ok = newRate == rate;
        }
        else if (result != MPG123_OK)
            ok = false;
    }
    mpg123_close(decoder);
    mpg123_delete(decoder);
    // A file that yields no samples counts as a failure too, and a partly decoded one is not kept
    // after an error.
    if (!ok || samples.empty())
    {
        samples.clear();
        return false;
    }
    return true;
}
