#pragma once
// A sound played while it is read (music): it holds where its PCM lies in a file and makes one file streamer for
// each source that plays it.

#include "framework/audio/ResourceObject_AudioDataBase.h"

class CAudioFileStreamer;
class CAudioSourceHandle;
struct CFileStreamInfo;

class CResourceObject_StreamingAudioData : public CResourceObject_AudioDataBase
{
public:
    DECLARE_OBJECT_CLASS()

    // The bytes of the read-ahead ring of each streamer.
    static const unsigned int StreamRingSize = 65536;

    // Without a stream description until one is given.
    explicit CResourceObject_StreamingAudioData(const CString& resourceName)
        : CResourceObject_AudioDataBase(resourceName)
    {
    }
    ~CResourceObject_StreamingAudioData() override;

    CResourceObject_StreamingAudioData(const CResourceObject_StreamingAudioData&) = delete;
    CResourceObject_StreamingAudioData& operator=(const CResourceObject_StreamingAudioData&) = delete;

    // Takes over the description (from new), deleting the one held before; null leaves none.
    void SetStreamInfo(CFileStreamInfo* info);
    const CFileStreamInfo* GetStreamInfo() const { return StreamInfo; }

    // A new streamer feeding the voice, owned by the caller; null without a stream description.
    CAudioFileStreamer* CreateFileStreamer(CAudioSourceHandle& voice);

private:
    CFileStreamInfo* StreamInfo = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_StreamingAudioData)
