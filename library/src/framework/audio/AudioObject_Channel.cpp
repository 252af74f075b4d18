#include "framework/audio/AudioObject_Channel.h"

#include "framework/core/LogOutput.h"

#include <algorithm>

// The class record is built by the central registration unit.

typedef CThreadCriticalSection::CScopedLock CLock;

namespace
{
CAudioObject_Channel* AsChannel(CAudioObject_SoundSource* source)
{
    return source && source->GetClass().IsA(Class_CAudioObject_Channel) ? static_cast<CAudioObject_Channel*>(source)
                                                                         : nullptr;
}

// Whether the object is the root or lies anywhere below it. The tree never loops, so the walk ends.
bool InSubtree(CAudioObject_SoundSource& root, const CAudioObject_SoundSource& object)
{
    if (&root == &object)
        return true;
    CAudioObject_Channel* channel = AsChannel(&root);
    if (!channel)
        return false;
    for (CAudioObject_SoundSource* child : channel->GetSoundSources())
        if (InSubtree(*child, object))
            return true;
    return false;
}
} // namespace

void CAudioObject_Channel::AddSoundSource(CAudioObject_SoundSource& source)
{
    if (InSubtree(source, *this))
    {
        CLogOutput::Printf("WARNING: channel '%s' cannot hold '%s', which holds it\n", GetName().GetString().c_str(),
                           source.GetName().GetString().c_str());
        return;
    }
    // A removal leaves the parent as it was. When that stale parent is the source itself (or leads up to it), adopting
    // the source would make the parents loop and a volume's walk up them never end: the first stale link goes.
    bool parentsLeadToSource = false;
    for (const CAudioObject_SoundSource* at = this; at && !parentsLeadToSource; at = at->GetParentChannel())
        parentsLeadToSource = at->GetParentChannel() == &source;
    for (CAudioObject_SoundSource* at = this; parentsLeadToSource && at; at = at->GetParentChannel())
    {
        const CAudioObject_Channel* parent = at->GetParentChannel();
        if (!parent)
            break;
        const std::vector<CAudioObject_SoundSource*> siblings = parent->GetSoundSources();
        if (std::find(siblings.begin(), siblings.end(), at) == siblings.end())
        {
            at->SetParentChannel(nullptr);
            break;
        }
    }
    Children.push_back(&source);
    source.SetParentChannel(this);
}

void CAudioObject_Channel::RemoveSoundSource(CAudioObject_SoundSource& source)
{
    const auto found =
        std::find_if(Children.begin(), Children.end(),
                     [&](const CSmartPointer<CAudioObject_SoundSource>& child) { return child.Get() == &source; });
    if (found == Children.end())
        return;
    // The reference may be the source's last: it goes once it is out of the list.
    CSmartPointer<CAudioObject_SoundSource> removed = *found;
    Children.erase(found);
}

std::vector<CAudioObject_SoundSource*> CAudioObject_Channel::GetSoundSources() const
{
    std::vector<CAudioObject_SoundSource*> children;
    children.reserve(Children.size());
    for (const CSmartPointer<CAudioObject_SoundSource>& child : Children)
        children.push_back(child.Get());
    return children;
}

CAudioObject_SoundSource* CAudioObject_Channel::GetChild(const CString& name) const
{
    for (const CSmartPointer<CAudioObject_SoundSource>& child : Children)
    {
        if (child->GetName().GetString() == name)
            return child.Get();
        if (CAudioObject_Channel* channel = AsChannel(child.Get()))
            if (CAudioObject_SoundSource* found = channel->GetChild(name))
                return found;
    }
    return nullptr;
}

void CAudioObject_Channel::SetVolume(float volume, float time)
{
    CLock lock(AudioLock);
    CAudioObject_SoundSource::SetVolume(volume, 0.0f);
    // By index, holding each child: a child's call may add to the list or take itself out of it.
    for (size_t i = 0, count = Children.size(); i < Children.size() && i < count; ++i)
    {
        const CSmartPointer<CAudioObject_SoundSource> child = Children[i];
        child->SetVolume(child->GetVolume(), time);
    }
}

void CAudioObject_Channel::Update(float dt, const CAudioListener& listener)
{
    CLock lock(AudioLock);
    CAudioObject_SoundSource::Update(dt, listener);
    float loudest = 0.0f;
    // By index, holding each child: its update may take it out of the list (perhaps deleting it) or add to it. At
    // most one update per child the walk began with, so a child that keeps re-adding itself cannot hold it forever.
    size_t steps = Children.size();
    for (size_t i = 0; i < Children.size() && steps > 0; --steps)
    {
        const CSmartPointer<CAudioObject_SoundSource> child = Children[i];
        child->Update(dt, listener);
        loudest = std::max(loudest, child->Get3DAttenuation() * child->GetVolume());
        // A child that left has the next one in its place, which is still to be updated.
        if (i < Children.size() && Children[i].Get() == child.Get())
            ++i;
    }
    // Below 1 the factors keep what they last were.
    if (loudest > 1.0f)
        for (const CSmartPointer<CAudioObject_SoundSource>& child : Children)
            child->SetNormalisationFactor(1.0f / loudest);
}
