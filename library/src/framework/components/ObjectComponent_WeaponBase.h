#pragma once
// The common base of the weapon components: who wields the weapon, and the sound of using it (played when a melee
// attack starts). Also the few resource and sound helpers the weapons and their projectiles share.

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/Property.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

class CClass;
class CResourceObject;
class CResourceObject_AudioData;
class CResourceObject_AudioSamplePlayer;
class CWorldObjectBase;
class CXmlElement;

class CObjectComponent_WeaponBase : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_WeaponBase(const CIndexedString& name);
    ~CObjectComponent_WeaponBase() override;

    // "UseAudioEffect" "Resource"; an empty path clears it.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Whoever makes the weapon fire sets it first; held weakly and never saved.
    void SetWielder(CWorldObjectBase* wielder);
    CWorldObjectBase* GetWielder() const { return Wielder.Get(); }

    CSmartPointer<CResourceObject_AudioData> UseSound;

    // The resource the attribute names, when it loads as that class; null for a missing or empty path.
    static CResourceObject* LoadResource(const CXmlElement& element, const char* attribute, const CClass& type);
    template <class T>
    static T* LoadResource(const CXmlElement& element, const char* attribute, const CClass& type)
    {
        return dynamic_cast<T*>(LoadResource(element, attribute, type));
    }
    // The resource's file relative to the game folder, or the empty string for none.
    static CString RelativePath(const CResourceObject* resource);
    // One positioned one-shot of a sample player in the game of the object's world: its root node chooses the
    // sample for the note, velocity and properties. The chosen volume is used only when asked, else 1.
    static void PlaySample(const CResourceObject_AudioSamplePlayer* player, int note, int velocity,
                           const CManagedPropertyMap<CIndexedString>& properties, const CWorldObjectBase& object,
                           const C3DVector& position, bool chosenVolume);
    // Static audio data once at the position, in the game of the object's world.
    static void PlayAudioData(CResourceObject_AudioData* data, const CWorldObjectBase& object,
                              const C3DVector& position);

protected:
    CWeakPointer<CWorldObjectBase> Wielder;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_WeaponBase)
