#pragma once
// A start node lies strictly ahead of the mover and is reachable from it without crossing a wall that faces the
// motion.

#include "framework/AI/pathfinding/PathNodeTestBase.h"

class CPathNodeTestStart : public CPathNodeTestBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPathNodeTestStart(const CIndexedString& name) : CPathNodeTestBase(name) {}

    bool Test(const C3DVector& nodePosition, float& score) const override;
};

DECLARE_OBJECT_CLASS_RECORD(CPathNodeTestStart)
