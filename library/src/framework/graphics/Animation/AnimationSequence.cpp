/*
 * Keeps a clip's bone tracks sparsely: a count sets which track numbers are valid, and a map holds
 * just the tracks made so far. Asking for a track through the non-const getter, naming it or
 * adding a key makes its entry, while the const readers look it up and leave the map as it is.
 * Adding a key here also refreshes the total length; code that fills a track through the returned
 * reference must call NotifyAnimDataChanged itself.
 */
#include "framework/graphics/Animation/AnimationSequence.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

CBoneTimeLine CAnimationSequence::EmptyTrack;

CAnimationSequence::CAnimationSequence() : CAnimationSequence(Class_CObjectBase.GetUniqueObjectName()) {}

CAnimationSequence::CAnimationSequence(const CIndexedString& name) : CAnimationSequenceBase(name)
{
    CNonInterpolatedAnimationKeyFrame<CIndexedString> begin;
    begin.Value = CIndexedString(CString("begin"), CIndexedString::NoNumber);
    Notes.KeyFrames.push_back(begin);
}

CAnimationSequence::CAnimationSequence(const CString& sequenceName, int numTracks)
    : CAnimationSequenceBase(Class_CObjectBase.GetUniqueObjectName())
{
    SequenceName = CIndexedString(sequenceName, CIndexedString::NoNumber);
    SetNumTracks(numTracks);
}

void CAnimationSequence::SetNumTracks(int count)
{
    // Cleared even when the count grows, which ends the references handed out earlier. A count of
    // -3 gives 0 tracks.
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
        // Whatever a caller wrongly put in it last time must not reach the next one.
        EmptyTrack = CBoneTimeLine();
        return EmptyTrack;
    }
    // Makes the track on first use. The map keeps this reference valid while other tracks are
    // added.
    return MadeTracks[track_num];
}

const CBoneTimeLine& CAnimationSequence::GetAnimationTrack(int track_num) const
{
    // The cast changes nothing in this object: for a bad number the other overload reports and
    // returns before it reaches the map.
    if (!IsTrack(track_num))
        return const_cast<CAnimationSequence*>(this)->GetAnimationTrack(track_num);
    // Separate from EmptyTrack, which a caller may have written to.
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
    // Needs no range check, because entries are made only for valid numbers.
    const auto made = MadeTracks.find(track_num);
    return made == MadeTracks.end() ? CIndexedString::EmptyString : made->second.TrackName;
}

void CAnimationSequence::AddKeyFrame(int track_num, const CAnimationKeyFrame<C3DTransRotScale>& key)
{
    if (!IsTrack(track_num))
        return;
    MadeTracks[track_num].AddKeyFrame(key);
    NotifyAnimDataChanged();
}

void CAnimationSequence::AddKeyFrame(int track_num, float time, const C3DVector& translation, const C3DVector& scale,
                                     const CQuaternion& rotation)
{
    CAnimationKeyFrame<C3DTransRotScale> key;
    key.Time = time;
    key.Value.Translation = translation;
    key.Value.Scale = scale;
    key.Value.Rotation = rotation;
    AddKeyFrame(track_num, key);
}

void CAnimationSequence::GetKeyFrame(int track_num, float time, CAnimationKeyFrame<C3DTransRotScale>& out) const
{
    if (!IsTrack(track_num))
        return;
    const auto made = MadeTracks.find(track_num);
    if (made != MadeTracks.end())
        made->second.Sample(time, out);
}

void CAnimationSequence::AddNote(float time, const CIndexedString& name)
{
    CNonInterpolatedAnimationKeyFrame<CIndexedString> note;
    note.Time = time;
    note.Value = name;
    Notes.AddKeyFrame(note);
}

float CAnimationSequence::CalcTotalLength() const
{
    // With tracks 0 and 2 made, ending at 1.5 and 2.0, the result is 2.0.
    float length = 0.0f;
    for (const auto& made : MadeTracks)
    {
        if (made.second.EndTime > length)
            length = made.second.EndTime;
    }
    return length;
}
