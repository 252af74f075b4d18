#include "framework/components/ObjectComponent_2DTileMap.h"

void CObjectComponent_2DTileMap::RegisterScriptFunctions(void*, CScript*)
{
}
