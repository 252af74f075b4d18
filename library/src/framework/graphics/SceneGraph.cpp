#include "framework/graphics/SceneGraph.h"

int CSceneGraph::RenderedFrameCount = 0;
