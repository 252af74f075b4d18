/*
 * Registers CMessage_Network with the object class system as a child of CMessageBase.
 */
#include "framework/network/Message_Network.h"

IMPLEMENT_OBJECT_CLASS(CMessage_Network, &Class_CMessageBase)
