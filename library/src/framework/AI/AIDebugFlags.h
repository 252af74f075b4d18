#pragma once
// Switches of the AI's debug drawing: goal lines, path data and brain text. The UI's F6, F7 and F8 keys flip them.

extern bool GDrawDebugLines;
extern bool GDebugRenderPathData;
extern bool GAIBrainDrawDebugInfo;
// The avoidance steering's debug text; it has no key.
extern bool GDrawDADebug;
