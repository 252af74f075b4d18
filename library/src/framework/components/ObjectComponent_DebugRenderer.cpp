/*
 * Creates the component's debug drawable and puts it in the foreground priority group. The
 * destructor is defined here because the header only forward-declares the drawable's class, which
 * releasing the smart pointer may need whole.
 */
#include "framework/components/ObjectComponent_DebugRenderer.h"

#include "framework/graphics/GraphicsObject_Debug.h"

// The class record is built by the central registration unit.

CObjectComponent_DebugRenderer::~CObjectComponent_DebugRenderer() = default;

CGraphicsObjectBase* CObjectComponent_DebugRenderer::CreateDefaultGraphicsObject(unsigned int)
{
    DebugGraphicsObject = new CGraphicsObject_Debug(CIndexedString(CString("DebugRenderer"), CIndexedString::NoNumber));
    DebugGraphicsObject->SetPriorityGroup(
        CIndexedString(CString("PRIORITY_GROUP_WORLD_FOREGROUND"), CIndexedString::NoNumber));
    return DebugGraphicsObject.Get();
}
