#pragma once
// Accepts every node, walls or not: the last fallback of a list, so a search box holding any node finds one.

#include "framework/AI/pathfinding/PathNodeTestBase.h"

class CPathNodeTest_DistanceNoLOS : public CPathNodeTestBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPathNodeTest_DistanceNoLOS(const CIndexedString& name) : CPathNodeTestBase(name) {}

    bool Test(const C3DVector& nodePosition, float& score) const override;
};

DECLARE_OBJECT_CLASS_RECORD(CPathNodeTest_DistanceNoLOS)
