#pragma once
// Social sharing: nothing is shared on this platform.

#include "framework/core/BaseString.h"

class CSocialNetwork
{
public:
    static void ShareMessage(CString const& title, CString const& message);
};
