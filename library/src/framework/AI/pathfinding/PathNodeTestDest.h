#pragma once
// An end node from which the target point is reachable without crossing a wall that faces that motion.

#include "framework/AI/pathfinding/PathNodeTestBase.h"

class CPathNodeTestDest : public CPathNodeTestBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPathNodeTestDest(const CIndexedString& name) : CPathNodeTestBase(name) {}

    bool Test(const C3DVector& nodePosition, float& score) const override;
};

DECLARE_OBJECT_CLASS_RECORD(CPathNodeTestDest)
