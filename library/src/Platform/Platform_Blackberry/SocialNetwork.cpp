/*
 * Takes the title and the message and drops them without an error.
 */
#include "Platform/Platform_Blackberry/SocialNetwork.h"

void CSocialNetwork::ShareMessage(CString const&, CString const&)
{
}
