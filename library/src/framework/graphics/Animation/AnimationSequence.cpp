#include "framework/graphics/Animation/AnimationSequence.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

namespace
{
// Handed out for track numbers that name no track.
CBoneTimeLine EmptyTrack;
} // namespace

CAnimationSequence::CAnimationSequence() : CAnimationSequence(Class_CObjectBase.GetUniqueObjectName()) {}

CAnimationSequence::CAnimationSequence(const CIndexedString& name) : CAnimationSequenceBase(name)
{
    CNonInterpolatedAnimationKeyFrame<CIndexedString> begin;
    begin.Value = CIndexedString(CString("begin"), CIndexedString::NoNumber);
    Notes.KeyFrames.push_back(begin);
}

void CAnimationSequence::SetNumTracks(int count)
{
    AnimationTracks.clear();
    AnimationTracks.shrink_to_fit();
    for (int i = 0; i < count; ++i)
        AnimationTracks.push_back(std::make_unique<CBoneTimeLine>());
}

CBoneTimeLine& CAnimationSequence::GetAnimationTrack(int track_num)
{
    if (!IsTrack(track_num))
    {
        RQWarning(false, "(track_num<(int)AnimationTracks.size())&&(track_num>=0)",
                  "library/src/framework/graphics/Animation/AnimationSequence", __LINE__, "Assert!");
        RQDebugBreak();
        return EmptyTrack;
    }
    return *AnimationTracks[static_cast<size_t>(track_num)];
}

const CBoneTimeLine& CAnimationSequence::GetAnimationTrack(int track_num) const
{
    return const_cast<CAnimationSequence*>(this)->GetAnimationTrack(track_num);
}

void CAnimationSequence::SetTrackName(int track_num, const CIndexedString& name)
{
    if (IsTrack(track_num))
        AnimationTracks[static_cast<size_t>(track_num)]->TrackName = name;
}

const CIndexedString& CAnimationSequence::GetTrackName(int track_num) const
{
    return IsTrack(track_num) ? AnimationTracks[static_cast<size_t>(track_num)]->TrackName
                              : CIndexedString::EmptyString;
}

float CAnimationSequence::CalcTotalLength() const
{
    float length = 0.0f;
    for (const auto& track : AnimationTracks)
    {
        if (track->EndTime > length)
            length = track->EndTime;
    }
    return length;
}
