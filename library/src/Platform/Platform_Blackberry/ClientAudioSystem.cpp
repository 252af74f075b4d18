/*
 * Joins three players behind one instance: the software mixer for sources with a buffer, the
 * host's streaming service for sources fed by a refill, and the music player for whole files.
 * Play, stop and pause offer a source to the streaming service first and act on the source itself
 * only when that returns false. Music state lives in file-level globals: StartMusic fills them
 * step by step, StopHardwareStreaming resets the context flag and the current file, and suspend
 * and resume carry that file across.
 */
#include "Platform/Platform_Blackberry/ClientAudioSystem.h"

#include "Platform/Platform_Blackberry/QSAAudioMixer.h"
#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "Platform/host/HostMusicPlayer.h"
#include "Platform/host/HostStreamingAudio.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/core/LogOutput.h"
#include "framework/io/File.h"

#include <cmath>
#include <cstdio>

CAudioMixer* GAudioMixer = nullptr;

namespace
{
CClientAudioSystem* SingletonInstance = nullptr;
CThreadCriticalSection OALCritSec;

bool GMusicPlaybackContext = false;
int GMMROutputID = -1;
CString GMMROutputDict;
CFile GLastStreamingAudioFile;
CFile GStoredStreamingAudioFile;
bool GLoopMusic = false;

// Indexed by the player's error code, so the order matters: 0 is MMR_ERROR_NONE, 8 is
// MMR_ERROR_READ, 14 the last.
const char* const MediaErrorNames[] = {
    "MMR_ERROR_NONE",          "MMR_ERROR_UNKNOWN",           "MMR_ERROR_INVALID_PARAMETER",
    "MMR_ERROR_INVALID_STATE", "MMR_ERROR_UNSUPPORTED_VALUE", "MMR_ERROR_UNSUPPORTED_MEDIA_TYPE",
    "MMR_ERROR_MEDIA_PROTECTED", "MMR_ERROR_UNSUPPORTED_OPERATION", "MMR_ERROR_READ",
    "MMR_ERROR_WRITE",         "MMR_ERROR_MEDIA_UNAVAILABLE", "MMR_ERROR_MEDIA_CORRUPTED",
    "MMR_ERROR_OUTPUT_UNAVAILABLE", "MMR_ERROR_NO_MEMORY",    "MMR_ERROR_RESOURCE_UNAVAILABLE"};

bool IsNoFile(const CFile& file)
{
    return file.GetFullPathName().compare(CFile::NonExistant.GetFullPathName(), true) == 0;
}

void ReportPlayerError(const char* function)
{
    CClientAudioSystem::ReportMediaError(function, CHostMusicPlayer::Get().GetErrorCode());
}
} // namespace

// The lock covers making and deleting the instance, not its use: a pointer returned here dangles
// once Destroy has run.
CClientAudioSystem* CClientAudioSystem::Get()
{
    CThreadCriticalSection::CScopedLock lock(OALCritSec);
    if (!SingletonInstance)
        SingletonInstance = new CClientAudioSystem;
    return SingletonInstance;
}

void CClientAudioSystem::Destroy()
{
    CThreadCriticalSection::CScopedLock lock(OALCritSec);
    delete SingletonInstance;
    SingletonInstance = nullptr;
}

CClientAudioSystem::CClientAudioSystem()
{
    GLastStreamingAudioFile = CFile::NonExistant;
    GStoredStreamingAudioFile = CFile::NonExistant;
    GAudioMixer = new CQSAAudioMixer;
}

CClientAudioSystem::~CClientAudioSystem()
{
    StopHardwareStreaming();
    GMMROutputID = -1;
    delete GAudioMixer;
    GAudioMixer = nullptr;
}

CAudioSourceHandle* CClientAudioSystem::CreateAudioSource()
{
    CAudioSourceHandle* source = new CAudioSourceHandle;
    GAudioMixer->AddAudioSource(*source);
    return source;
}

void CClientAudioSystem::DeleteAudioSource(CAudioSourceHandle& source)
{
    // The streaming service and the mixer are both told while the source still exists; freeing it
    // comes last.
    CHostStreamingAudio::Get().Remove(source);
    GAudioMixer->RemoveAudioSource(source);
    delete &source;
}

CAudioBufferHandle* CClientAudioSystem::CreateAudioBuffer()
{
    return new CAudioBufferHandle;
}

void CClientAudioSystem::DeleteAudioBuffer(CAudioBufferHandle& buffer)
{
    delete &buffer;
}

void CClientAudioSystem::InitBuffer(const CAudioBufferHandle& buffer, unsigned char* data, unsigned int size,
                                    unsigned int, float rate, unsigned int channels) const
{
    // The handle is the caller's to fill: const only as the audio objects see it.
    CAudioBufferHandle& target = const_cast<CAudioBufferHandle&>(buffer);
    // Only the pointer is stored, so the samples must stay in place for as long as the buffer is
    // played.
    target.Data = reinterpret_cast<const short*>(data);
    target.Size = size;
    // A rate comes from the file: beyond what the field holds it is taken as the largest.
    const float largest = 4294967040.0f;
    // Casting a float beyond the range of unsigned int is undefined, hence the tests before the
    // cast; 4294967040 is the largest float below 2^32. A NaN fails both tests and gives 0, as a
    // negative rate does; 22050.7 becomes 22050.
    target.SampleRate = rate >= largest ? 4294967040u : rate > 0.0f ? static_cast<unsigned int>(rate) : 0u;
    target.Channels = channels;
}

void CClientAudioSystem::SetAudioBufferForSource(const CAudioSourceHandle& source,
                                                 const CAudioBufferHandle& buffer) const
{
    source.SetBuffer(&buffer);
}

void CClientAudioSystem::PlaySource(const CAudioSourceHandle& source, bool loop, float pitch)
{
    // A source the streaming service takes ends here, so loop and pitch reach only buffered
    // sources.
    if (CHostStreamingAudio::Get().Play(source) || !source.GetBuffer())
        return;
    source.SetPitch(pitch);
    source.Play(loop);
}

void CClientAudioSystem::StopSource(const CAudioSourceHandle& source)
{
    if (CHostStreamingAudio::Get().Stop(source))
        return;
    if (source.GetBuffer())
        source.Stop();
}

void CClientAudioSystem::PauseSource(const CAudioSourceHandle& source)
{
    if (!CHostStreamingAudio::Get().Pause(source))
        source.Pause();
}

void CClientAudioSystem::SetSourceAsStreaming(const CAudioSourceHandle& source,
                                              std::vector<CAudioBufferHandle*>& buffers,
                                              bool (*refill)(const CAudioBufferHandle&, void*), void* context)
{
    CHostStreamingAudio::Get().Add(source, buffers, refill, context);
}

void CClientAudioSystem::ProcessStreamingAudio()
{
    CHostStreamingAudio::Get().Service();
}

void CClientAudioSystem::SetSourceVolume(const CAudioSourceHandle& source, float volume) const
{
    source.SetVolume(volume);
}

void CClientAudioSystem::SetSourcePitchScale(const CAudioSourceHandle& source, float pitch) const
{
    source.SetPitch(pitch);
}

void CClientAudioSystem::PlayFileWithHardwareStreaming(const CFile& file, bool loop)
{
    GLoopMusic = loop;
    StartMusic(file);
}

void CClientAudioSystem::StartMusic(const CFile& file)
{
    CHostMusicPlayer& player = CHostMusicPlayer::Get();
    if (player.CreateContext("musicplayer") < 0)
    {
        ReportPlayerError("mmr_context_create");
        return;
    }
    // Set before the remaining steps, so that StopHardwareStreaming also destroys a context whose
    // start failed later on.
    GMusicPlaybackContext = true;
    GMMROutputID = player.AttachOutput("audio:default", "audio");
    if (GMMROutputID < 0)
    {
        ReportPlayerError("mmr_output_attach");
        return;
    }
    const CString path = CFile::GetUserDataDirectory().GetFullPathName() + "/" + file.GetRelativePathName(false);
    if (!CFile(path).InternalExists())
        return;
    if (player.AttachInput(path, "autolist") < 0)
    {
        ReportPlayerError("mmr_input_attach");
        return;
    }
    // A failure here is only logged; the music still starts.
    if (player.SetInputParameter("repeat", "all") < 0)
        ReportPlayerError("mmr_input_parameters");
    if (player.Play() < 0)
    {
        ReportPlayerError("mmr_play");
        return;
    }
    // Recorded last, so a file that failed to start is not stored by OnAppSuspend and started on
    // resume.
    GLastStreamingAudioFile = file;
}

void CClientAudioSystem::StopHardwareStreaming()
{
    if (GMusicPlaybackContext)
    {
        CHostMusicPlayer& player = CHostMusicPlayer::Get();
        player.Stop();
        player.DetachInput();
        player.DestroyContext();
        GMusicPlaybackContext = false;
    }
    GLastStreamingAudioFile = CFile::NonExistant;
}

void CClientAudioSystem::SetHardwareStreamingVolume(float volume)
{
    // StopHardwareStreaming leaves the output ID as it was, so the context flag has to be tested
    // too.
    if (GMMROutputID < 0 || !GMusicPlaybackContext)
        return;
    // Turns a linear volume into decibels below a full level of 100: 1 gives 100, 0.5 gives 93
    // (93.98 cut off) and 0.1 gives 80. Zero is caught first because its logarithm is minus
    // infinity, which cannot be cast to int.
    const int level = volume <= 0.0f ? 0 : static_cast<int>(100.0f + 20.0f * std::log10(volume));
    char text[21];
    std::snprintf(text, sizeof(text), "%d", level);
    GMMROutputDict = text;
    if (CHostMusicPlayer::Get().SetOutputParameter(GMMROutputID, "volume", GMMROutputDict) < 0)
        ReportPlayerError("mmr_output_parameters");
}

void CClientAudioSystem::OnAppSuspend()
{
    if (!IsNoFile(GLastStreamingAudioFile))
    {
        // Copied before the stop, which resets GLastStreamingAudioFile to CFile::NonExistant.
        GStoredStreamingAudioFile = GLastStreamingAudioFile;
        StopHardwareStreaming();
    }
    GAudioMixer->Pause();
}

void CClientAudioSystem::OnAppResume()
{
    if (IsNoFile(GStoredStreamingAudioFile))
        return;
    // The copy keeps the file while the stored one is cleared; a second resume without a suspend
    // between them then finds nothing to start.
    const CFile stored = GStoredStreamingAudioFile;
    GStoredStreamingAudioFile = CFile::NonExistant;
    PlayFileWithHardwareStreaming(stored, GLoopMusic);
}

const char* CClientAudioSystem::GetMediaErrorName(int code)
{
    const int count = static_cast<int>(sizeof(MediaErrorNames) / sizeof(MediaErrorNames[0]));
    // Codes of 15 and above, or below 0, never reach the table.
    return code >= 0 && code < count ? MediaErrorNames[code] : "bad error code";
}

void CClientAudioSystem::ReportMediaError(const char* function, int code)
{
    CLogOutput::Printf("%s: error %d (%s)\n", function, code, GetMediaErrorName(code));
}
