#include "framework/datastructures/ObjectGridPartition.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/physics/PhysicsElementBase.h"

// The two instances the engine uses: world objects and collision elements.
template class CObjectSpatialPartitionBase<CWorldObjectBase>;
template class CObjectSpatialPartitionBase<CPhysicsElementBase>;
template class CObjectGridPartition2D<CWorldObjectBase>;
template class CObjectGridPartition2D<CPhysicsElementBase>;
