/*
 * Applies the stored routine and key to a caller's buffer in place.
 */
#include "framework/io/CryptoEncoder.h"

void CCryptoEncoder::Apply(unsigned char* data, unsigned int length) const
{
    if (Function == nullptr || data == nullptr)
        return;
    Function(data, length, Key.c_str(), Key.length());
}
