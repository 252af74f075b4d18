#pragma once
// The engine's text format for skeletal animation clips ("ana"): bone names, then named sequences, each with a key
// track per bone and a track of timed notes.

#include "framework/graphics/Animation/AnimationTimeLine.h"
#include "framework/io/FileReaders/FileReader.h"

#include <vector>

class CAsciiLineReader;
class CResourceObject_AnimationSet;

class CFileReader_AsciiSkeletalAnimation : public CFileReader
{
public:
    CFileReader_AsciiSkeletalAnimation();

    // A new CResourceObject_AnimationSet with what the file holds up to where it stops making sense; null only when
    // the file cannot be opened.
    CResourceObject* ReadFile(const CFile& file) const override;
    static bool WriteFile(const CFile& file, const CResourceObject_AnimationSet& set);

    // The block readers take the lines that follow a header. Each returns true when it is done or meets the end of
    // the text; ReadTrack and ReadNoteTrack return false at a line of the wrong form.
    static bool ReadBoneNames(CAsciiLineReader& lines, std::vector<CString>& names);
    static bool ReadTrack(CAsciiLineReader& lines, unsigned int count, CBoneTimeLine& track);
    static bool ReadNoteTrack(CAsciiLineReader& lines, unsigned int count, CNoteTimeLine& notes);
    // Three transform lines ("trans", "rot", "scale") in any order; false at any other line.
    static bool ReadBoneTransform(CAsciiLineReader& lines, CAnimationKeyFrame<C3DTransRotScale>& key);
};
