/*
 * Gives sound resources a name that is never empty and turns their PCM layout into debug lines for
 * format and length.
 */
#include "framework/audio/ResourceObject_AudioDataBase.h"

namespace
{
CString NameOrUnnamed(const CString& name)
{
    return name.length() ? name : CString("UnnamedResource");
}
} // namespace

CResourceObject_AudioDataBase::CResourceObject_AudioDataBase(const CString& resourceName)
    : CResourceObject(NameOrUnnamed(resourceName))
{
}

void CResourceObject_AudioDataBase::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    lines.push_back(CString::Printf("%.2fHz %dbit %s ", static_cast<double>(SampleRate),
                                    static_cast<int>(BytesPerSample * 8), NumChannels == 2 ? "Stereo" : "Mono"));
    // A layout that is not filled in yet has no length rather than an infinite one.
    const double bytesPerSecond = static_cast<double>(BytesPerSample) * NumChannels * SampleRate;
    // With 16-bit stereo at 44100 Hz a second takes 2 * 2 * 44100 = 176400 bytes, so 352800 bytes
    // show as 2 seconds.
    lines.push_back(CString::Printf("Length: %f (seconds)", bytesPerSecond > 0.0 ? DataSize / bytesPerSecond : 0.0));
}
