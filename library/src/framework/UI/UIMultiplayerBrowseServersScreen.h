#pragma once
// The screen on which a player picks a game server to join. On a local network it lists the server heard last in the
// LAN announcements (emptied after 3 s of silence); for internet play its thread "updateservers" fetches the
// match-maker's list every 2 s. Both workers only replace the server list under the screen's lock; the list box is
// rebuilt from it on the main thread. Lock order: the multicast client's, then the screen's.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/network/MultiCastClient.h"

#include <vector>

class CScreenTransitionButton;
class CThread;

class CUIMultiplayerBrowseServersScreen : public CUIScreen,
                                          public CUIButtonListener,
                                          public CListBoxEventListener,
                                          public CMultiCastMessageListener
{
public:
    DECLARE_OBJECT_CLASS()

    struct CServerEntry
    {
        CServerEntry() = default;
        CServerEntry(const CString& name, const CString& address, unsigned int port, const CString& level,
                     unsigned int version)
            : Name(name), Level(level), Address(address), Port(port), ProtocolVersion(version)
        {
        }
        bool operator==(const CServerEntry& other) const
        {
            return Name == other.Name && Level == other.Level && Address == other.Address && Port == other.Port &&
                   ProtocolVersion == other.ProtocolVersion;
        }
        CString Name;
        CString Level;
        CString Address;
        unsigned int Port = 0;
        unsigned int ProtocolVersion = 0;
    };

    // A reply body longer than this is dropped whole.
    static const unsigned int MaxReplyBytes = 64 * 1024;

    explicit CUIMultiplayerBrowseServersScreen(const CString& widgetName);
    explicit CUIMultiplayerBrowseServersScreen(const CIndexedString& widgetName)
        : CUIMultiplayerBrowseServersScreen(widgetName.GetString())
    {
    }
    // Stops listening and waits for the poll thread: a screen destroyed without closing is never written to later.
    ~CUIMultiplayerBrowseServersScreen() override;

    void Update(float dt) override;
    void UpdateTransitionOut(float dt) override;
    void OnShow() override;
    void OnClose() override;
    void OnButtonPress(CUIButton&) override {}
    void ListBoxItemPressed(CListBoxWidget& list, unsigned int index, CUIWidget* item) override;
    void OnReceiveMulticastMessage(CMultiCastClient& client, const CString& text) override;
    static unsigned long ThreadUpdate(CThread& thread, void* screen);

    // Parsers of untrusted text. A match-maker reply: true when it is a success reply, with the servers it lists
    // (version 0). An announcement: true when it is of that game, with its one server. Names and addresses come out
    // without "@", "[" and "]", a level key that is not one property-path word comes out empty.
    static bool ParseServerListReply(const CString& body, std::vector<CServerEntry>& servers);
    static bool ParseAnnouncement(const CString& text, const CString& game, CServerEntry& server);

    std::vector<CServerEntry> GetServers() const;
    bool IsLanMode() const { return LanMode; }
    CThread* GetPollThread() const { return PollThread.Get(); }
    const CMultiCastClient& GetMultiCastClient() const { return MultiCast; }

    float LanTimeout = 3.0f;

private:
    void Poll(CThread& thread);
    void StopWorkers(bool wait);

    CWeakPointer<CScreenTransitionButton> ExitButton;
    CWeakPointer<CListBoxWidget> ServerList;
    float LanTimer = 0.0f;
    CSmartPointer<CThread> PollThread;
    std::vector<CServerEntry> Servers;
    mutable CThreadCriticalSection Lock;
    bool ListChanged = true;
    CMultiCastClient MultiCast;
    bool LanMode = true;
};

DECLARE_OBJECT_CLASS_RECORD(CUIMultiplayerBrowseServersScreen)
