/*
 * Registers the shared abstract class of the node tests.
 */
#include "framework/AI/pathfinding/PathNodeTestBase.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(CPathNodeTestBase, &Class_CObjectBase)
