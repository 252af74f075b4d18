#pragma once
// Switches of the AI's debug drawing: goal lines, path data and brain text, which the UI's F6, F7 and F8 keys flip,
// and the avoidance lines and texts, which no key flips.

extern bool GDrawDebugLines;
extern bool GDebugRenderPathData;
extern bool GAIBrainDrawDebugInfo;
extern bool GDrawDADebug;
