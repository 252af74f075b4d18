/*
 * Builds the small inputs the animation tests share and records what the code under test does with
 * them. Text becomes names and XML elements, and from names come sequences with two keys a track
 * and poses with a straight chain of bones. The two classes stand at either end of a run: one is a
 * node with known output that notes when it is built, the other a listener that turns sequence
 * events into lines of text in the order they arrive. Everything is inline, since several test
 * files include it.
 */
#pragma once
// Sequences, poses and recording listeners shared by the skeletal animation tests.

#include "framework/graphics/Animation/AnimationSequence.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/Animation/AnimationSource_Base.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AnimationTest
{
inline CIndexedString Name(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

inline std::unique_ptr<CXmlElement> Parse(const std::string& text)
{
    // The document is gone when this returns, so the element has to outlive it, and the caller
    // owns it through the unique_ptr. Callers use the result without a null check, so the text
    // needs a root element.
    CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

inline CAnimationKeyFrame<C3DTransRotScale> Key(float time, const C3DVector& translation,
                                                const CQuaternion& rotation = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f),
                                                const C3DVector& scale = C3DVector(1.0f, 1.0f, 1.0f))
{
    CAnimationKeyFrame<C3DTransRotScale> key;
    key.Time = time;
    key.Value.Translation = translation;
    key.Value.Rotation = rotation;
    key.Value.Scale = scale;
    return key;
}

// A sequence of the given length whose tracks each move their bone from x 0 to x 10 while it grows to twice its size
// and turns a quarter about z.
inline CAnimationSequence* MakeSequence(const char* name, float length, int tracks = 2)
{
    auto* sequence = new CAnimationSequence();
    sequence->SetSequenceName(Name(name));
    sequence->SetNumTracks(tracks);
    for (int i = 0; i < tracks; ++i)
    {
        CBoneTimeLine& track = sequence->GetAnimationTrack(i);
        track.KeyFrames.push_back(Key(0.0f, C3DVector(0.0f, 0.0f, 0.0f)));
        track.KeyFrames.push_back(Key(length, C3DVector(10.0f, 0.0f, 0.0f),
                                      CQuaternion(0.0f, 0.0f, 0.70710677f, 0.70710677f), C3DVector(2.0f, 2.0f, 2.0f)));
        track.EndTime = length;
    }
    // The keys were added directly through the track references, so the sequence is told once,
    // after the last track is filled.
    sequence->NotifyAnimDataChanged();
    return sequence;
}

inline void AddNote(CAnimationSequence& sequence, float time, const char* name)
{
    CNonInterpolatedAnimationKeyFrame<CIndexedString> note;
    note.Time = time;
    note.Value = Name(name);
    sequence.GetNotes().KeyFrames.push_back(note);
}

// A chain of bones one unit apart along x, each the child of the one before.
inline CSkeletalMesh_Pose Chain(int bones)
{
    CSkeletalMesh_Pose pose(bones);
    for (int i = 0; i < bones; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "bone%d", i);
        pose.SetBoneName(i, Name(name));
        CSkeletalMesh_Bone bone = *pose.GetBoneData(i);
        // The root gets -1, meaning no parent. Chain(3) has parents -1, 0, 1 and local x offsets
        // 0, 1, 1, which puts the bones at 0, 1 and 2 along x.
        bone.ParentBoneIndex = i - 1;
        bone.Translation = C3DVector(i > 0 ? 1.0f : 0.0f, 0.0f, 0.0f);
        pose.SetBoneData(i, bone);
    }
    pose.CalculateMatrices();
    return pose;
}

// Writes every event it hears as a line: "begin walk", "end walk", "custom walk 0.80", "note walk step 0.98".
class CEventLog : public CAnimationSequenceEventListener
{
public:
    void OnAnimationSequenceBegin(CAnimationSequenceBase* sequence) override { Tell("begin", sequence); }
    void OnAnimationSequenceEnd(CAnimationSequenceBase* sequence) override { Tell("end", sequence); }
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float fraction) override
    {
        Tell("custom", sequence, "", fraction);
    }
    void OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence, const CIndexedString& note,
                                      float fraction) override
    {
        Tell("note", sequence, note.GetString().c_str(), fraction);
    }

    std::vector<std::string> Heard;
    // Run after each event is written.
    std::function<void()> OnEvent;

private:
    void Tell(const char* what, CAnimationSequenceBase* sequence, const char* note = "", float fraction = -1.0f)
    {
        std::string line = what;
        line += " ";
        line += sequence ? sequence->GetSequenceName().GetString().c_str() : "none";
        if (*note)
            line += std::string(" ") + note;
        // A negative fraction, the default, means the event has none and nothing is written. NaN
        // fails every >= test, so the second check catches it and it shows in the line instead of
        // vanishing.
        if (fraction >= 0.0f || fraction != fraction)
        {
            char text[32];
            std::snprintf(text, sizeof text, " %.2f", fraction);
            line += text;
        }
        Heard.push_back(line);
        // The line is stored first, so the callback already finds it in Heard.
        if (OnEvent)
            OnEvent();
    }
};

// A node that writes fixed values into bone 0 and 1 of the pose and records its builds.
class CFixedNode : public CAnimationSource_Base
{
public:
    CFixedNode(const C3DVector& translation, const CQuaternion& rotation, const C3DVector& scale,
               std::vector<std::string>* built = nullptr, const char* tag = "")
        : CAnimationSource_Base(AnimationTest::Name(tag)), Translation(translation), Rotation(rotation), Scale(scale), Built(built),
          Tag(tag)
    {
    }
    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose&, const CSkeletalMesh_Pose&, bool) override
    {
        for (int i = 0; i < pose.GetNumBones() && i < 2; ++i)
        {
            CSkeletalMesh_Bone* bone = pose.GetBoneData(i);
            bone->Translation = Translation;
            bone->Rotation = Rotation;
            bone->Scale = Scale;
        }
        if (Built)
            Built->push_back(Tag);
    }
    // Sums the time steps, so two updates of 0.1 show as 0.2 and a node updated twice in a frame
    // can be told.
    void Update(float dt) override { Updated += dt; }

    C3DVector Translation;
    CQuaternion Rotation;
    C3DVector Scale;
    // Not owned and may be null, which turns the record off. Nodes that share one vector leave
    // their tags in build order.
    std::vector<std::string>* Built;
    std::string Tag;
    float Updated = 0.0f;
};
} // namespace AnimationTest
