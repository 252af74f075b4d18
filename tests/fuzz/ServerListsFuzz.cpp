// What the server browser reads from other machines: a LAN announcement from the multicast group and the
// match-maker's server list, both parsed from the same bytes, and the network text filters on every field. The same
// bytes are also a match-maker's reply to a registration, read as a server id and encoded into the next request.

#include "fuzz/FuzzTargets.h"

#include "framework/UI/UIMultiplayerBrowseServersScreen.h"
#include "framework/network/MatchMaker.h"
#include "framework/network/NetworkText.h"

#include <vector>

int FuzzServerLists(uint8_t const* data, size_t size)
{
    const CString text(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
    typedef CUIMultiplayerBrowseServersScreen CBrowser;
    CBrowser::CServerEntry server;
    if (CBrowser::ParseAnnouncement(text, CString("g"), server))
        NetworkText::Shown(server.Name + server.Address + server.Level);
    std::vector<CBrowser::CServerEntry> servers;
    CBrowser::ParseServerListReply(text, servers);
    NetworkText::LevelKey(text);
    NetworkText::Number(text);
    CMatchMaker::PercentEncode(CMatchMaker::ServerIdFromReply(reinterpret_cast<const char*>(data),
                                                              static_cast<unsigned int>(size)));
    return 0;
}
