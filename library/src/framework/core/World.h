#pragma once
// One level: the world objects that play together. So far the object list, lookup by name and reading a level's
// objects with the fix-up of references given by id.

#include "framework/core/ObjectBase.h"
#include "framework/core/WorldObjectBase.h"

#include <vector>

class CWorld : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Named with the object base's next unique name.
    CWorld();
    ~CWorld() override;

    // Creates the "object" children by class, lets each read its element and sets its Id from "id"; then
    // resolves every reference waiting for an id and empties the pending set.
    void ReadFromXML(const CXmlElement& element) override;

    // The world holds the object from now on.
    void AddObject(CWorldObjectBase& object);
    // The object whose name (base and number) is the given one, or null.
    CWorldObjectBase* GetObjectByName(const CIndexedString& name) const;
    const std::vector<CSmartPointer<CWorldObjectBase> >& GetObjects() const { return Objects; }

    // Ids from a level file above this are refused rather than sizing the id table after them.
    static const int MaxObjectId = 1 << 20;

private:
    std::vector<CSmartPointer<CWorldObjectBase> > Objects;
};

DECLARE_OBJECT_CLASS_RECORD(CWorld)
