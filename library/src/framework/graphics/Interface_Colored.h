#pragma once
// Something whose colour scripts and other components can set and read without knowing its kind.

#include "framework/math/Color.h"

class CInterface_Colored
{
public:
    virtual void SetColor(const CColor& color) = 0;
    virtual const CColor& GetColor() const = 0;

protected:
    // Never deleted through the interface.
    ~CInterface_Colored() = default;
};
