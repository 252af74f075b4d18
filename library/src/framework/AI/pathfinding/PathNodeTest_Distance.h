#pragma once
// Accepts a node reachable from the mover without crossing a wall that faces the motion; scores how far ahead it
// lies.

#include "framework/AI/pathfinding/PathNodeTestBase.h"

class CPathNodeTest_Distance : public CPathNodeTestBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPathNodeTest_Distance(const CIndexedString& name) : CPathNodeTestBase(name) {}

    bool Test(const C3DVector& nodePosition, float& score) const override;
};

DECLARE_OBJECT_CLASS_RECORD(CPathNodeTest_Distance)
