#include "framework/graphics/Animation/AnimationSource_Sequence.h"

#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

// [SECTION] Key lookup
// [SECTION] XML
// [SECTION] Playing
// [SECTION] Events
// [SECTION] Update and pose

// [SECTION] Key lookup

namespace
{
// The last key earlier than t, or the first when none is; t must not lie beyond the last key.
template <class Key> size_t FindKey(const std::vector<Key>& keys, float t)
{
    size_t lo = 0;
    size_t hi = keys.size() - 1;
    while (lo != hi && hi - lo != 1)
    {
        const size_t mid = lo + (hi - lo) / 2;
        if (t > keys[mid].Time)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// The keys with start <= time < end (all from start on when end lies beyond the last key), never the first key:
// [first, last) as indices, empty when none.
template <class Key> void FindKeysInRange(const std::vector<Key>& keys, float start, float end, size_t& first, size_t& last)
{
    first = last = 0;
    if (keys.empty())
        return;
    const size_t back = keys.size() - 1;
    const size_t from = start > keys[back].Time ? back : FindKey(keys, start);
    const size_t to = end > keys[back].Time ? back : FindKey(keys, end);
    if (from == back || to < from + 1)
        return;
    first = from + 1;
    last = to + 1;
}

C3DVector LerpVector(const C3DVector& a, const C3DVector& b, float f)
{
    return C3DVector(a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f, a.Z + (b.Z - a.Z) * f);
}

// The track at time t: the last key whole beyond it, else the found key blended with the next one. Before the first
// key of a longer track the fraction is negative: translation and scale hold the first key, the rotation
// extrapolates.
void SampleTrack(const CBoneTimeLine& track, float t, C3DTransRotScale& out)
{
    const auto& keys = track.KeyFrames;
    const size_t back = keys.size() - 1;
    if (t > keys[back].Time)
    {
        out = keys[back].Value;
        return;
    }
    const size_t k = FindKey(keys, t);
    if (k == back)
    {
        out = keys[k].Value;
        return;
    }
    const C3DTransRotScale& a = keys[k].Value;
    const C3DTransRotScale& b = keys[k + 1].Value;
    const float span = keys[k + 1].Time - keys[k].Time;
    const float f = span != 0.0f ? (t - keys[k].Time) / span : 0.0f;
    const float limited = std::min(1.0f, std::max(0.0f, f));
    out.Translation = LerpVector(a.Translation, b.Translation, limited);
    out.Scale = LerpVector(a.Scale, b.Scale, limited);
    out.Rotation = CQuaternion::Slerp(a.Rotation, b.Rotation, f);
}
} // namespace

// [SECTION] XML

void CAnimationSource_Sequence::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_Base::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("SequenceName"))
        {
            const CString& name = child->getStringAttribute("Name", CString::EmptyString);
            SequenceName = name.empty() ? CIndexedString::EmptyString : CIndexedString(name, CIndexedString::NoNumber);
            UpdateAnimationSequenceResource();
            Play();
        }
        else if (child->hasTagName("Playback"))
        {
            const float speed = child->getFloatAttribute("Speed", Speed);
            if (std::isfinite(speed))
                Speed = speed;
        }
    }
}

void CAnimationSource_Sequence::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_Base::WriteToXML(element, full);
    auto* name = new CXmlElement(CString("SequenceName"));
    element.addChildElement(name);
    name->setAttribute(CString("Name"), SequenceName.GetString());
    auto* playback = new CXmlElement(CString("Playback"));
    element.addChildElement(playback);
    playback->setAttribute(CString("Speed"), Speed);
}

// [SECTION] Playing

void CAnimationSource_Sequence::SetOwner(CAnimationBlendTree* tree)
{
    CAnimationSource_Base::SetOwner(tree);
    UpdateAnimationSequenceResource();
}

void CAnimationSource_Sequence::Play()
{
    Paused = false;
    if (CurrentTime < 1e-8f)
        SendAnimBeginEvent();
}

void CAnimationSource_Sequence::Stop()
{
    Paused = true;
    SendAnimEndEvent();
}

void CAnimationSource_Sequence::Rewind()
{
    CurrentTime = 0.0f;
    if (!Paused)
        SendAnimBeginEvent();
}

void CAnimationSource_Sequence::SetCurrentTime(float time)
{
    if (const CAnimationSequence* sequence = AnimationSequence.Get())
        CurrentTime = std::min(sequence->GetTotalLength(), std::max(0.0f, time));
}

float CAnimationSource_Sequence::GetTimeRemaining() const
{
    const CAnimationSequence* sequence = AnimationSequence.Get();
    return sequence ? sequence->GetTotalLength() - CurrentTime : 0.0f;
}

float CAnimationSource_Sequence::GetCurrentPercentage() const
{
    // A sequence of no length is at its start, not at 0 / 0.
    const CAnimationSequence* sequence = AnimationSequence.Get();
    return sequence && sequence->GetTotalLength() > 0.0f ? CurrentTime / sequence->GetTotalLength() : 0.0f;
}

void CAnimationSource_Sequence::SetAnimationSequence(CAnimationSequence* sequence)
{
    AnimationSequence = sequence;
    if (sequence)
        SequenceName = sequence->GetSequenceName();
}

void CAnimationSource_Sequence::SetAnimationSequenceName(const CIndexedString& name)
{
    SequenceName = name;
    UpdateAnimationSequenceResource();
}

void CAnimationSource_Sequence::UpdateAnimationSequenceResource()
{
    if (const CAnimationBlendTree* tree = GetOwner())
        SetAnimationSequence(tree->FindSequence(SequenceName));
}

// [SECTION] Events

void CAnimationSource_Sequence::RegisterAnimationEventListener(CAnimationSequenceEventListener* listener)
{
    if (std::find(Listeners.begin(), Listeners.end(), listener) == Listeners.end())
        Listeners.push_back(listener);
}

void CAnimationSource_Sequence::UnRegisterAnimationEventListener(CAnimationSequenceEventListener* listener)
{
    const auto found = std::find(Listeners.begin(), Listeners.end(), listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

template <class Tell> void CAnimationSource_Sequence::TellListeners(const Tell& tell)
{
    if (Listeners.empty())
        return;
    // A listener may end the tree and this node with it.
    const CWeakPointer<CAnimationSource_Sequence> self(this);
    TellAnimationListeners(Listeners, [&self] { return self.Get() != nullptr; }, tell);
}

void CAnimationSource_Sequence::SendAnimBeginEvent()
{
    CAnimationSequenceBase* sequence = AnimationSequence.Get();
    TellListeners([sequence](CAnimationSequenceEventListener& listener) { listener.OnAnimationSequenceBegin(sequence); });
}

void CAnimationSource_Sequence::SendAnimEndEvent()
{
    CAnimationSequenceBase* sequence = AnimationSequence.Get();
    TellListeners([sequence](CAnimationSequenceEventListener& listener) { listener.OnAnimationSequenceEnd(sequence); });
}

void CAnimationSource_Sequence::SendAnimCustomEvent()
{
    CAnimationSequenceBase* sequence = AnimationSequence.Get();
    const float fraction = GetCurrentPercentage();
    TellListeners([sequence, fraction](CAnimationSequenceEventListener& listener) {
        listener.OnAnimationSequenceCustomEvent(sequence, fraction);
    });
}

void CAnimationSource_Sequence::SendAnimNoteEvent(const CIndexedString& note)
{
    CAnimationSequenceBase* sequence = AnimationSequence.Get();
    const float fraction = GetCurrentPercentage();
    TellListeners([sequence, &note, fraction](CAnimationSequenceEventListener& listener) {
        listener.OnAnimationSequenceNoteEvent(sequence, note, fraction);
    });
}

// [SECTION] Update and pose

void CAnimationSource_Sequence::Update(float dt)
{
    CAnimationSequence* sequence = AnimationSequence.Get();
    if (!sequence || Paused)
        return;
    const float step = dt * Speed;
    // A step that is no number would leave the time so for good.
    if (!std::isfinite(step))
        return;
    const float previous = CurrentTime;
    CurrentTime = previous + step;
    const float length = sequence->GetTotalLength();
    // Events may end this node (a listener clears the tree): nothing of it is touched once it is gone.
    const CWeakPointer<CAnimationSource_Sequence> self(Listeners.empty() ? nullptr : this);
    const bool told = !Listeners.empty();
    if (previous <= CustomEventTime && CustomEventTime <= CurrentTime)
    {
        SendAnimCustomEvent();
        if (told && !self.Get())
            return;
    }
    if (CurrentTime > length)
    {
        if (Looping)
        {
            CurrentTime -= length;
            // A step of several lengths, or a sequence of none, must not leave the time beyond the end.
            if (CurrentTime > length)
                CurrentTime = length > 0.0f ? std::fmod(CurrentTime, length) : 0.0f;
        }
        else
        {
            CurrentTime = length;
            Stop();
            if (told && !self.Get())
                return;
        }
    }
    if (Listeners.empty())
        return;
    size_t first = 0;
    size_t last = 0;
    FindKeysInRange(sequence->GetNotes().KeyFrames, previous, CurrentTime, first, last);
    for (size_t i = first; i < last; ++i)
    {
        // Looked up again for every note: a listener may drop the set that holds the sequence, or change its notes.
        const CAnimationSequence* current = AnimationSequence.Get();
        if (current != sequence || i >= current->GetNotes().KeyFrames.size())
            return;
        const CIndexedString note = current->GetNotes().KeyFrames[i].Value;
        SendAnimNoteEvent(note);
        if (!self.Get())
            return;
    }
}

void CAnimationSource_Sequence::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                                          const CSkeletalMesh_Pose&, bool rootMotion)
{
    const CAnimationSequence* sequence = AnimationSequence.Get();
    if (!sequence || sequence->GetNumTracks() < 1)
        return;
    const int bones = std::min(std::min(pose.GetNumBones(), sequence->GetNumTracks()), defaultPose.GetNumBones());
    if (bones < 1)
        return;
    // The bones lie in one array per pose: found once, then written under one hold of each pose's lock rather than
    // a lock per bone, which was most of a frame's cost beside the sampling.
    CSkeletalMesh_Bone* out = pose.GetBoneData(0);
    const CSkeletalMesh_Bone* parents = defaultPose.GetBoneData(0);
    const CThreadCriticalSection::CScopedLock holdPose(pose.GetCriticalSection());
    const CThreadCriticalSection::CScopedLock holdDefault(defaultPose.GetCriticalSection());
    for (int i = 0; i < bones; ++i)
    {
        C3DTransRotScale sampled;
        const CBoneTimeLine& track = sequence->GetAnimationTrack(i);
        if (!track.KeyFrames.empty())
            SampleTrack(track, CurrentTime, sampled);
        CSkeletalMesh_Bone bone;
        bone.Scale = sampled.Scale;
        if (rootMotion || i > 0)
        {
            bone.Translation = sampled.Translation;
            bone.Rotation = sampled.Rotation;
        }
        bone.ParentBoneIndex = parents[i].ParentBoneIndex;
        out[i] = bone;
    }
}
