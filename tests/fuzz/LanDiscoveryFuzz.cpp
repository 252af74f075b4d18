// The LAN discovery client's receiving loop, fed datagrams through its receiver stand-in: each one is two bytes of
// size (little-endian; 0xFFFF is a socket error) and then that many bytes, cut short where the input ends. The end
// of the input is a socket error, so the loop ends. Delivered texts go through the lobby's announcement parser.

#include "fuzz/FuzzTargets.h"

#include "framework/UI/UIMultiplayerBrowseServersScreen.h"
#include "framework/network/MultiCastClient.h"

#include <algorithm>

namespace
{
class CParsingListener : public CMultiCastMessageListener
{
public:
    void OnReceiveMulticastMessage(CMultiCastClient& client, const CString& text) override
    {
        CUIMultiplayerBrowseServersScreen::CServerEntry server;
        CUIMultiplayerBrowseServersScreen::ParseAnnouncement(text, CString("g"), server);
        // A listener may leave from inside its own call.
        if (text.length() > 0 && text.c_str()[0] == 'u')
            client.UnregisterListener(this);
    }
};
} // namespace

int FuzzLanDiscovery(uint8_t const* data, size_t size)
{
    size_t at = 0;
    double now = 0.0;
    CMultiCastClient client{CString("226.123.87.21")};
    client.SetReceiver(
        [&](char* buffer, unsigned int capacity) -> long
        {
            if (size - at < 2)
                return -1;
            const unsigned int claimed = data[at] | (data[at + 1] << 8);
            at += 2;
            if (claimed == 0xFFFF)
                return -1;
            const size_t length = std::min<size_t>(claimed, size - at);
            std::copy(data + at, data + at + std::min<size_t>(length, capacity), buffer);
            at += length;
            return static_cast<long>(length);
        });
    client.SetClock([&] { return now += 0.3; });
    CParsingListener listener;
    client.RegisterListener(&listener);
    // Each pass takes at least two bytes, so the loop is bounded by the input.
    while (client.ReceiveOne())
    {
    }
    return 0;
}
