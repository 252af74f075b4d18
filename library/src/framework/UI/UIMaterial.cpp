#include "framework/UI/UIMaterial.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIMaterial, &Class_CResourceObject_Material, return new CUIMaterial(CString::EmptyString);)
