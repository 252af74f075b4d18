/*
 * Implements the class record of COnlinePlatform, with CObjectBase's as its parent.
 */
#include "framework/network/OnlinePlatform.h"

IMPLEMENT_OBJECT_CLASS(COnlinePlatform, &Class_CObjectBase)
