#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_HeightmapOverlay.h"

class CObjectComponent_HeightmapShadowOverlay : public CObjectComponent_HeightmapOverlay
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_HeightmapShadowOverlay(const CIndexedString& name) : CObjectComponent_HeightmapOverlay(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapShadowOverlay)
