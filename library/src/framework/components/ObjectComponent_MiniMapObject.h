#pragma once
// Shows its owner as an icon on the mini-map of its name: it registers with the map at begin play and leaves it at
// deactivation. An object whose map does not exist at its begin play is not shown.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Material.h"

class CObjectComponent_MiniMapObject : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_MiniMapObject(const CIndexedString& name) : CObjectComponentBase(name) {}

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Shown again only at a later begin play.
    void OnActivate() override {}
    void OnDeactivate() override;
    void OnBeginPlay() override;

    CString MapName;
    // The icon; the widget's default icon stands in when null.
    CSmartPointer<CResourceObject_Material> Material;
    // Higher draws nearer.
    int Priority = 0;
    float Scale = 1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_MiniMapObject)
