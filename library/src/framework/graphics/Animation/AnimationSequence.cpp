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
    MadeTracks.clear();
    NumTracks = count > 0 ? count : 0;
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
    return MadeTracks[track_num];
}

const CBoneTimeLine& CAnimationSequence::GetAnimationTrack(int track_num) const
{
    if (!IsTrack(track_num))
        return const_cast<CAnimationSequence*>(this)->GetAnimationTrack(track_num);
    static const CBoneTimeLine Unfilled;
    const auto made = MadeTracks.find(track_num);
    return made == MadeTracks.end() ? Unfilled : made->second;
}

void CAnimationSequence::SetTrackName(int track_num, const CIndexedString& name)
{
    if (IsTrack(track_num))
        MadeTracks[track_num].TrackName = name;
}

const CIndexedString& CAnimationSequence::GetTrackName(int track_num) const
{
    const auto made = MadeTracks.find(track_num);
    return made == MadeTracks.end() ? CIndexedString::EmptyString : made->second.TrackName;
}

float CAnimationSequence::CalcTotalLength() const
{
    float length = 0.0f;
    for (const auto& made : MadeTracks)
    {
        if (made.second.EndTime > length)
            length = made.second.EndTime;
    }
    return length;
}
