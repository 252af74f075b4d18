#pragma once
// One named game control. The control map owns it and deletes it through this base.

#include "framework/core/BaseString.h"

class CInputControlBase
{
public:
    explicit CInputControlBase(const CString& name) : Name(name) {}
    virtual ~CInputControlBase() = default;

    CInputControlBase(const CInputControlBase&) = delete;
    CInputControlBase& operator=(const CInputControlBase&) = delete;

    virtual void Reset() {}
    virtual bool GetKeyPressed() const { return false; }
    virtual bool GetKeyReleased() const { return false; }
    virtual bool GetHeld() const { return false; }

    const CString& GetName() const { return Name; }

private:
    CString Name;
};
