#pragma once
// A resource that owns one graphics object, so that a drawable can be held under a resource name.

#include "framework/core/ResourceObject.h"
#include "framework/graphics/GraphicsObjectBase.h"

class CResourceObject_GraphicsObject : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_GraphicsObject(const CString& resourceName) : CResourceObject(resourceName) {}
    // Shares ownership of the object.
    CResourceObject_GraphicsObject(const CString& resourceName, CGraphicsObjectBase& object)
        : CResourceObject(resourceName), GraphicsObject(&object)
    {
    }

    CGraphicsObjectBase* GetGraphicsObject() const { return GraphicsObject.Get(); }

private:
    CSmartPointer<CGraphicsObjectBase> GraphicsObject;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_GraphicsObject)
