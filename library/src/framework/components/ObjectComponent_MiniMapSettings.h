#pragma once
// Defines a mini-map for the level: its name, its picture and the world box the picture covers. The map exists from
// this component's activation to its deactivation; at begin play its box becomes the bounds object's, else the
// world's.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/math/Box.h"

class CObjectComponent_MiniMapSettings : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_MiniMapSettings(const CIndexedString& name) : CObjectComponentBase(name) {}
    ~CObjectComponent_MiniMapSettings() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnBeginPlay() override;

    CWorldObjectBase* GetBoundsObject() const { return BoundsObject.Get(); }

    CString MapName;
    C3DBox Bounds;
    CSmartPointer<CResourceObject_Material> Material;

private:
    CSerializableSmartPointer<CWorldObjectBase> BoundsObject;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_MiniMapSettings)
