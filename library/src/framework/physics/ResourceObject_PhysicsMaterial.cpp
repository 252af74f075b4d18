#include "framework/physics/ResourceObject_PhysicsMaterial.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_PhysicsMaterial, &Class_CResourceObject, return new CResourceObject_PhysicsMaterial(CString::EmptyString);)
