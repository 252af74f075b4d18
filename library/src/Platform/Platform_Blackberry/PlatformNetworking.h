#pragma once
// Networking start-up and clean-up: sockets need neither on this platform.

class CPlatformNetworking
{
public:
    static void Init();
    static void Cleanup();
};
