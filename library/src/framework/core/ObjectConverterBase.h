#pragma once
// Converters make a new object of one class from an object of another; the resource manager keeps a list of them.

#include "framework/core/ObjectBase.h"

class CObjectConverterBase
{
public:
    CObjectConverterBase(const CClass& outputClass, const CClass& inputClass)
        : OutputClass(&outputClass), InputClass(&inputClass)
    {
    }
    // The resource manager deletes converters through this base.
    virtual ~CObjectConverterBase() = default;

    // A new object made from the object, or null; the caller owns it.
    virtual CObjectBase* Convert(const CObjectBase& object) const = 0;

    // The input class must be the converter's very input class; the wanted class may be the output class or any of
    // its registered ancestors.
    bool CanConvert(const CClass& inputClass, const CClass& wantedClass) const;
    bool CanConvert(const CObjectBase& object, const CClass& wantedClass) const;

    const CClass& GetOutputClass() const { return *OutputClass; }
    const CClass& GetInputClass() const { return *InputClass; }

private:
    const CClass* OutputClass;
    const CClass* InputClass;
};

// To has a constructor taking a From.
template <class From, class To>
class CObjectConverter_Simple : public CObjectConverterBase
{
public:
    CObjectConverter_Simple(const CClass& fromClass, const CClass& toClass) : CObjectConverterBase(toClass, fromClass) {}

    CObjectBase* Convert(const CObjectBase& object) const override
    {
        if (!CanConvert(object, GetOutputClass()))
            return nullptr;
        // CanConvert guarantees the exact input class, so the object is a From.
        return new To(static_cast<const From&>(object));
    }
};
