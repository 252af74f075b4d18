#pragma once
// The UI's Lua bindings: the global functions (those beginning "UI" find their widget by widget name through the
// game framework's UI manager) and the methods of script objects (called with the method syntax on a widget or
// screen). The UI manager registers both tables in every script it is asked to equip.

#include "framework/core/Script.h"

// The 33 globals in their order, ended by a pair of nulls.
extern ScriptFuncInfo const UILuaFunctions[];
// The 30 methods in their order, ended by a pair of nulls.
extern ScriptFuncInfo const UILuaMethods[];
