#include "framework/core/ResourceObject_RawData.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_RawData, &Class_CResourceObject, return new CResourceObject_RawData(CString::EmptyString);)
