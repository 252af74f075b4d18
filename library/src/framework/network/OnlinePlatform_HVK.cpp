/*
 * Implements the class record of COnlinePlatform_HVK, with COnlinePlatform's as its parent.
 */
#include "framework/network/OnlinePlatform_HVK.h"

IMPLEMENT_OBJECT_CLASS(COnlinePlatform_HVK, &Class_COnlinePlatform)
