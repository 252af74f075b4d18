#pragma once
// A 2D blend list whose active input is an int playback property of its tree, named by "property": whoever drives
// the tree sets the value. A property that does not exist yet is created with 0, so input 0 shows until someone sets
// it; a value outside the slots, or a value of another type, keeps the input shown.

#include "framework/core/BaseString.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"

class C2DAnimationSource_PropertyBlendList : public C2DAnimationSource_BlendList
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_PropertyBlendList(const CIndexedString& name) : C2DAnimationSource_BlendList(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Chooses by the property, then updates the inputs. Without a tree only the inputs advance.
    void Update(float dt) override;

    const CString& GetPropertyName() const { return PropertyName; }
    void SetPropertyName(const CString& name) { PropertyName = name; }

private:
    CString PropertyName;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_PropertyBlendList)
