#include "framework/io/FileReaders/FileReader_AsciiSkeletalAnimation.h"

#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/io/FileReaders/AsciiLineReader.h"
#include "framework/io/FileReaders/TextFileWriter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace
{
// Adds a block of keys in the order read, placed as the time line's add rule places them one by one, at the cost of a
// sort rather than a shift of the whole line per key. A key whose time is not a number has no place in the order and
// is left out.
template <class Key>
void AddInTimeOrder(CAnimationTimeLine<Key>& line, std::vector<Key>& block)
{
    block.erase(std::remove_if(block.begin(), block.end(), [](const Key& key) { return std::isnan(key.Time); }),
                block.end());
    line.AddKeyFrames(block.data(), block.size());
}

unsigned int CountOf(int value)
{
    return value > 0 ? static_cast<unsigned int>(value) : 0u;
}
} // namespace

CFileReader_AsciiSkeletalAnimation::CFileReader_AsciiSkeletalAnimation()
{
    AddSupportedReadFormat("ana");
    AddSupportedWriteFormat("ana");
    AddOutputClass(Class_CResourceObject_AnimationSet);
}

CResourceObject* CFileReader_AsciiSkeletalAnimation::ReadFile(const CFile& file) const
{
    CAsciiLineReader lines;
    if (!lines.Open(file))
        return nullptr;
    auto* set = new CResourceObject_AnimationSet(CResourceObject::GetResourceNameForFile(file));
    std::vector<CString> boneNames;
    int boneCount = 0;
    // Held here as well: a sequence that the set refuses (a duplicate name) is read into all the same and goes
    // when the next one replaces it or reading ends.
    CSmartPointer<CAnimationSequence> sequence;
    for (int count; (count = lines.ReadTokens()) >= 0;)
    {
        if (count == 0 || lines.Token(0)[0] == '#')
            continue;
        if (lines.TokenIs(0, "skeleton") && count >= 2)
        {
            // No more bones than "bone" lines left to name them: every later sequence gets a track per bone, so a
            // count from the file alone could ask for far more than the file could ever fill.
            boneCount = static_cast<int>(std::min(CountOf(lines.TokenInt(1)), lines.GetLinesLeftStartingWith("bone")));
            boneNames.resize(static_cast<size_t>(boneCount));
            ReadBoneNames(lines, boneNames);
        }
        else if (lines.TokenIs(0, "sequence") && count >= 2)
        {
            sequence = new CAnimationSequence();
            sequence->SetSequenceName(CIndexedString(lines.Token(1), CIndexedString::NoNumber));
            sequence->SetNumTracks(boneCount);
            set->AddSequence(*sequence);
        }
        else if (lines.TokenIs(0, "track") && count >= 3)
        {
            if (!sequence.Get())
                break;
            const int track = lines.TokenInt(1);
            // A track that no bone name covers has nowhere to go: its lines pass as unknown ones.
            if (track < 0 || track >= sequence->GetNumTracks() || track >= static_cast<int>(boneNames.size()))
                continue;
            const unsigned int keys = CountOf(lines.TokenInt(2));
            sequence->SetTrackName(track, CIndexedString(boneNames[static_cast<size_t>(track)],
                                                         CIndexedString::NoNumber));
            ReadTrack(lines, keys, sequence->GetAnimationTrack(track));
            sequence->NotifyAnimDataChanged();
        }
        else if (lines.TokenIs(0, "notes") && count >= 2)
        {
            if (!sequence.Get())
                break;
            ReadNoteTrack(lines, CountOf(lines.TokenInt(1)), sequence->GetNotes());
            sequence->NotifyAnimDataChanged();
        }
    }
    return set;
}

bool CFileReader_AsciiSkeletalAnimation::ReadBoneNames(CAsciiLineReader& lines, std::vector<CString>& names)
{
    for (size_t taken = 0; taken < names.size();)
    {
        const int count = lines.ReadTokens();
        if (count < 0)
            return true;
        if (count < 3 || !lines.TokenIs(0, "bone"))
            continue;
        const int index = lines.TokenInt(1);
        if (index < 0 || index >= static_cast<int>(names.size()))
            return true;
        names[static_cast<size_t>(index)] = lines.Token(2);
        ++taken;
    }
    return true;
}

bool CFileReader_AsciiSkeletalAnimation::ReadTrack(CAsciiLineReader& lines, unsigned int count, CBoneTimeLine& track)
{
    // Translation and scale carry over from the previous key of the block; the rotation does not.
    CAnimationKeyFrame<C3DTransRotScale> key;
    std::vector<CAnimationKeyFrame<C3DTransRotScale>> block;
    bool wellFormed = true;
    for (unsigned int read = 0; read < count; ++read)
    {
        const int tokens = lines.ReadTokenLine();
        if (tokens < 0)
            break;
        if (tokens < 2 || !lines.TokenIs(0, "t"))
        {
            wellFormed = false;
            break;
        }
        key.Time = lines.TokenFloat(1);
        key.Value.Rotation = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
        if (!ReadBoneTransform(lines, key))
            break;
        block.push_back(key);
    }
    AddInTimeOrder(track, block);
    return wellFormed;
}

bool CFileReader_AsciiSkeletalAnimation::ReadNoteTrack(CAsciiLineReader& lines, unsigned int count,
                                                       CNoteTimeLine& notes)
{
    std::vector<CNonInterpolatedAnimationKeyFrame<CIndexedString>> block;
    bool wellFormed = true;
    for (unsigned int read = 0; read < count; ++read)
    {
        const int tokens = lines.ReadTokenLine();
        if (tokens < 0)
            break;
        if (tokens < 3 || !lines.TokenIs(0, "note"))
        {
            wellFormed = false;
            break;
        }
        CNonInterpolatedAnimationKeyFrame<CIndexedString> note;
        note.Time = lines.TokenFloat(1);
        note.Value = CIndexedString(lines.Token(2), CIndexedString::NoNumber);
        block.push_back(note);
    }
    AddInTimeOrder(notes, block);
    return wellFormed;
}

bool CFileReader_AsciiSkeletalAnimation::ReadBoneTransform(CAsciiLineReader& lines,
                                                           CAnimationKeyFrame<C3DTransRotScale>& key)
{
    // Rotations stay as written.
    return lines.ReadTransform(key.Value.Translation, key.Value.Rotation, key.Value.Scale, false);
}

bool CFileReader_AsciiSkeletalAnimation::WriteFile(const CFile& file, const CResourceObject_AnimationSet& set)
{
    CTextFileWriter out;
    out.Line("# ascii skeletal animation file exported by QELFramework\n");
    const CIndexedString begin(CString("begin"), CIndexedString::NoNumber);
    for (unsigned int h = 0; const CAnimationSequence* sequence = set.GetSequence(h); ++h)
    {
        const int tracks = sequence->GetNumTracks();
        if (h == 0)
        {
            out.Line("\nskeleton %d\n", tracks);
            for (int i = 0; i < tracks; ++i)
                out.Line("bone %d \"%s\"\n", i, sequence->GetTrackName(i).GetString().c_str());
        }
        out.Line("\nsequence \"%s\"\n", sequence->GetSequenceName().GetString().c_str());
        out.Line("\ntracks %d\n", tracks);
        // Tracks never filled or named read back the same when left out.
        for (const auto& made : sequence->GetMadeTracks())
        {
            const CBoneTimeLine& track = made.second;
            out.Line("\ntrack %d %d\n", made.first, static_cast<int>(track.KeyFrames.size()));
            for (const CAnimationKeyFrame<C3DTransRotScale>& key : track.KeyFrames)
            {
                const C3DTransRotScale& v = key.Value;
                out.Line("t %f\n", key.Time);
                out.Line("trans %f %f %f\n", v.Translation.X, v.Translation.Y, v.Translation.Z);
                out.Line("rot %f %f %f %f\n", v.Rotation.X, v.Rotation.Y, v.Rotation.Z, v.Rotation.W);
                out.Line("scale %f %f %f\n\n", v.Scale.X, v.Scale.Y, v.Scale.Z);
            }
        }
        const std::vector<CNonInterpolatedAnimationKeyFrame<CIndexedString>>& notes = sequence->GetNotes().KeyFrames;
        int written = 0;
        for (const auto& note : notes)
            written += note.Value != begin;
        out.Line("\nnotes %d\n", written);
        for (const auto& note : notes)
        {
            if (note.Value != begin)
                out.Line("note %f \"%s\"\n", note.Time, note.Value.GetString().c_str());
        }
    }
    return out.WriteTo(file);
}
