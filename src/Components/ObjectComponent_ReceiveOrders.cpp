/*
 * Registers the marker's class record, whose factory gives each instance a unique base-class name.
 */
#include "Components/ObjectComponent_ReceiveOrders.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_ReceiveOrders, &Class_CObjectComponentBase,
                              return new CObjectComponent_ReceiveOrders(
                                  Class_CObjectComponentBase.GetUniqueObjectName());)
