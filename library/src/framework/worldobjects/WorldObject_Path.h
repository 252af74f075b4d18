#pragma once
// An ordered, open or closed list of other world objects of the level, its nodes. Each node carries a path-node
// component linked back here, through which a moved or departed node makes the path tell its listeners.

#include "framework/core/SharedObject.h"
#include "framework/core/WorldObject.h"
#include "framework/math/Color.h"

#include <set>
#include <vector>

class CGraphicsObject_Debug;
class CObjectComponent_PathNode;
class CWorldObject_Path;

// Told when a node of the path moves or leaves; unregisters itself before the path goes.
class CPathObjectListener
{
public:
    virtual void OnPathChange(CWorldObject_Path& path) = 0;
};

class CWorldObject_Path : public CWorldObject
{
public:
    DECLARE_OBJECT_CLASS()

    enum EStyle
    {
        StyleOpen = 0,
        StyleClosed = 1
    };

    explicit CWorldObject_Path(const CIndexedString& name) : CWorldObject(name) {}

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Gives every node its path-node component; nothing else.
    void Activate() override;
    // The object's own bounds grown by every node's position.
    void CalculateBounds() override;

    void AddPathNode(CWorldObjectBase& node);
    // Before the entry at index; an index past the end appends. The bounds wait for the next calculation.
    void InsertNode(unsigned int index, CWorldObjectBase& node);
    void RemovePathNode(CWorldObjectBase& node);
    CWorldObjectBase* GetPathNode(unsigned int index) const;
    unsigned int GetNumPathNodes() const { return static_cast<unsigned int>(PathNodes.size()); }
    int GetNodeIndex(const CWorldObjectBase* node) const;
    // The positions of the nodes that exist, in path order.
    void GetPathPoints(std::vector<C3DVector>& points) const;
    CObjectComponent_PathNode* FindMatchingPathNodeComponent(CWorldObjectBase& node) const;
    void FixupPathNode(CWorldObjectBase& node);
    void SetAsModified();
    void RegisterPathListener(CPathObjectListener& listener) { PathListeners.insert(&listener); }
    void UnregisterPathListener(CPathObjectListener& listener) { PathListeners.erase(&listener); }
    void DebugRender(CGraphicsObject_Debug* target, CColor lineColor, CColor splineColor);

    int GetStyle() const { return Style; }
    void SetStyle(int style) { Style = style; }

private:
    std::vector<CSerializableSmartPointer<CWorldObjectBase>> PathNodes;
    int Style = StyleOpen;
    std::set<CPathObjectListener*> PathListeners;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObject_Path)
