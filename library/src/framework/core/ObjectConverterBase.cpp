/*
 * Decides whether a converter fits by comparing class records: the input by address, the output
 * through IsA.
 */
#include "framework/core/ObjectConverterBase.h"

bool CObjectConverterBase::CanConvert(const CClass& inputClass, const CClass& wantedClass) const
{
    return OutputClass->IsA(wantedClass) && &inputClass == InputClass;
}

bool CObjectConverterBase::CanConvert(const CObjectBase& object, const CClass& wantedClass) const
{
    return CanConvert(object.GetClass(), wantedClass);
}
