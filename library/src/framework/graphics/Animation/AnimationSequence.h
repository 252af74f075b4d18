#pragma once
// One skeletal animation clip: a key-frame track per skeleton bone (track i drives bone i) and a time line of notes.

#include "framework/graphics/Animation/AnimationSequenceBase.h"
#include "framework/graphics/Animation/AnimationTimeLine.h"

#include <map>

class CSkeletalMesh_Pose;

class CAnimationSequence : public CAnimationSequenceBase
{
public:
    DECLARE_OBJECT_CLASS()

    // No tracks; the notes start with "begin" at time 0, which a range of notes never reports. The object name is a
    // fresh unique one.
    CAnimationSequence();
    explicit CAnimationSequence(const CIndexedString& name);
    // Named (the sequence name, interned without a number) with that many empty tracks and no notes at all.
    CAnimationSequence(const CString& sequenceName, int numTracks);

    // Replaces the tracks by that many empty ones (none for a count below 1). A track takes memory only once it is
    // asked for to be filled or named, so a sequence of a large skeleton costs what its filled tracks hold.
    void SetNumTracks(int count);
    int GetNumTracks() const { return NumTracks; }
    // No tracks left.
    void DeleteTracks() { SetNumTracks(0); }
    // A number outside the tracks is reported and gives the shared empty track, which must not be filled.
    CBoneTimeLine& GetAnimationTrack(int track_num);
    // A track never filled or named reads as an empty one.
    const CBoneTimeLine& GetAnimationTrack(int track_num) const;
    // The tracks that were filled or named, by number, in increasing order.
    const std::map<int, CBoneTimeLine>& GetMadeTracks() const { return MadeTracks; }
    // Out-of-range numbers are ignored (the empty name when asked).
    void SetTrackName(int track_num, const CIndexedString& name);
    const CIndexedString& GetTrackName(int track_num) const;

    // By the add rule; the length follows. Out-of-range numbers are ignored.
    void AddKeyFrame(int track_num, const CAnimationKeyFrame<C3DTransRotScale>& key);
    void AddKeyFrame(int track_num, float time, const C3DVector& translation, const C3DVector& scale,
                     const CQuaternion& rotation);
    // The track's value at time (see CAnimationTimeLine::Sample); out is untouched for a number out of range or a
    // track without keys.
    void GetKeyFrame(int track_num, float time, CAnimationKeyFrame<C3DTransRotScale>& out) const;

    CNoteTimeLine& GetNotes() { return Notes; }
    const CNoteTimeLine& GetNotes() const { return Notes; }
    // By the add rule; notes do not count towards the length.
    void AddNote(float time, const CIndexedString& name);

    // The latest end time of any track; 0 without tracks.
    float CalcTotalLength() const;
    // For whoever fills tracks directly.
    void NotifyAnimDataChanged() { TotalLength = CalcTotalLength(); }

    // Where a sequence could adapt to a skeleton once it is known; tracks match bones by number, so nothing to do.
    void SetupForSkeleton(const CSkeletalMesh_Pose& pose) { (void)pose; }

    // Handed out for track numbers that name no track: no keys, end time 0, the empty name.
    static CBoneTimeLine EmptyTrack;

private:
    bool IsTrack(int track_num) const { return track_num >= 0 && track_num < NumTracks; }

    int NumTracks = 0;
    std::map<int, CBoneTimeLine> MadeTracks;
    CNoteTimeLine Notes;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSequence)
