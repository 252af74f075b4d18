/*
 * Registers the abstract processor base; its factory returns null.
 */
#include "framework/UI/UITextProcessor.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUITextProcessor, &Class_CObjectBase, return nullptr;)
