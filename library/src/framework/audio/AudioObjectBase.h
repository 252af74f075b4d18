#pragma once
// Base of every audio object: a named object updated once per frame with the listener. Its lock is recursive, since
// an update re-enters it through SetVolume, OnFadedOut and Stop.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/ObjectBase.h"

class CAudioListener;

class CAudioObjectBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObjectBase(const CIndexedString& name) : CObjectBase(name) {}

    virtual void Update(float dt, const CAudioListener& listener) = 0;

protected:
    mutable CThreadCriticalSection AudioLock;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObjectBase)
