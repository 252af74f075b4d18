/*
 * Lists game servers and takes the player into the lobby of the chosen one. A multicast callback
 * in LAN mode, or a polling thread otherwise, parses text into entries, replaces Servers under
 * Lock and raises ListChanged. Update sees the flag and rebuilds the list box so that item index
 * and Servers index agree; ListBoxItemPressed uses that index to copy an entry, checks its version
 * and level, and connects. OnShow starts the worker for the mode, OnClose asks it to stop, and
 * UpdateTransitionOut holds the screen until the thread has ended.
 */
#include "framework/UI/UIMultiplayerBrowseServersScreen.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/UI/ScreenTransitionButton.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIMultiplayerServerScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameFramework.h"
#include "framework/io/ByteStream.h"
#include "framework/io/IPRequest.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/network/MatchMaker.h"
#include "framework/network/NetworkText.h"
#include "framework/threads/Thread.h"

#include <map>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIMultiplayerBrowseServersScreen, &Class_CUIScreen,
                                       return new CUIMultiplayerBrowseServersScreen(CString("multiplayerbrowse"));)

namespace
{
// Lines end at "\n", at any other control byte and at bytes above 127; empty lines vanish. Quotes are left for the
// field split, where a quoted field may hold ":".
std::vector<CString> SplitLines(const CString& text)
{
    std::vector<CString> lines;
    CString line;
    for (unsigned int i = 0; i < text.length(); ++i)
    {
        // The signed type turns bytes above 127 negative, so the one test below 32 catches them
        // too: 0xC3 becomes -61 and ends the line.
        const signed char c = static_cast<signed char>(text.c_str()[i]);
        if (c < 32)
        {
            if (!line.empty())
                lines.push_back(line);
            line = CString();
        }
        else
            line += static_cast<char>(c);
    }
    // The last line counts even without a line end after it.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

unsigned int LocalProtocolVersion()
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    return network ? network->GetProtocolVersion() : 1;
}
} // namespace

CUIMultiplayerBrowseServersScreen::CUIMultiplayerBrowseServersScreen(const CString& widgetName)
    : CUIScreen(widgetName), MultiCast(CGameComponent_Network::StaticGetDiscoveryMultiCastGroup())
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    // The mode is fixed here for the screen's life; without a network component it is LAN.
    LanMode = !network || network->GetNetworkType() == 1;
}

CUIMultiplayerBrowseServersScreen::~CUIMultiplayerBrowseServersScreen()
{
    // The multicast client and the thread both hold a plain pointer to this screen, so both must
    // be finished before any member is destroyed.
    StopWorkers(true);
    if (CScreenTransitionButton* button = ExitButton.Get())
        button->UnregisterButtonListener(*this);
    if (CListBoxWidget* list = ServerList.Get())
        list->UnregisterListBoxListener(*this);
}

void CUIMultiplayerBrowseServersScreen::StopWorkers(bool wait)
{
    // Never under the screen's lock: the multicast client delivers under its own lock and then takes the screen's.
    MultiCast.UnregisterListener(this);
    MultiCast.Stop();
    if (CThread* thread = PollThread.Get())
    {
        // Exit is only a request. OnClose does not wait, which keeps the main thread running while
        // a fetch is still under way.
        thread->Exit();
        if (wait)
            thread->WaitForExit();
    }
}

bool CUIMultiplayerBrowseServersScreen::ParseServerListReply(const CString& body, std::vector<CServerEntry>& servers)
{
    if (body.length() > MaxReplyBytes)
        return false;
    const std::vector<CString> lines = SplitLines(body);
    if (lines.empty())
        return false;
    CString first = lines[0];
    if (first.length() < 8)
        return false;
    // The first line must begin with "success:" in any letter case; whatever follows on that line
    // is ignored.
    for (unsigned int i = 0; i < 8; ++i)
    {
        char c = first.c_str()[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != "success:"[i])
            return false;
    }
    // Cleared only after the reply has proved a success, so a refused one leaves the caller's list
    // as it was.
    servers.clear();
    for (size_t i = 1; i < lines.size(); ++i)
    {
        std::vector<CString> fields;
        if (TokeniseQuoted(lines[i], fields, CString(":")) < 3)
            continue;
        servers.emplace_back(NetworkText::Shown(fields[0]), NetworkText::Shown(fields[1]),
                             NetworkText::Number(fields[2]), CString(), 0u);
    }
    return true;
}

bool CUIMultiplayerBrowseServersScreen::ParseAnnouncement(const CString& text, const CString& game,
                                                          CServerEntry& server)
{
    if (text.length() > MaxReplyBytes)
        return false;
    const std::vector<CString> lines = SplitLines(text);
    std::map<CString, CString> values;
    for (const CString& line : lines)
    {
        std::vector<CString> fields;
        // Only lines of exactly two fields count, so "name:a:b" is left out. When a key comes
        // twice, the later line wins.
        if (TokeniseQuoted(line, fields, CString(":")) == 2)
            values[fields[0]] = fields[1];
    }
    if (values[CString("game")] != game)
        return false;
    // Looking up a key that was not sent adds it with an empty string, so a missing field reaches
    // the converters as empty text.
    server = CServerEntry(NetworkText::Shown(values[CString("name")]), NetworkText::Shown(values[CString("ip")]),
                          NetworkText::Number(values[CString("port")]), NetworkText::LevelKey(values[CString("level")]),
                          NetworkText::Number(values[CString("version")]));
    return true;
}

std::vector<CUIMultiplayerBrowseServersScreen::CServerEntry> CUIMultiplayerBrowseServersScreen::GetServers() const
{
    // The copy is made under the lock, so the caller can walk it while a worker replaces Servers.
    CThreadCriticalSection::CScopedLock hold(Lock);
    return Servers;
}

void CUIMultiplayerBrowseServersScreen::OnShow()
{
    CUIScreen::OnShow();
    // The screen may be shown again: the old widgets are let go first, so that this screen is not
    // registered twice with the same one.
    if (CScreenTransitionButton* button = ExitButton.Get())
        button->UnregisterButtonListener(*this);
    if (CListBoxWidget* list = ServerList.Get())
        list->UnregisterListBoxListener(*this);
    ExitButton = dynamic_cast<CScreenTransitionButton*>(GetChildByName(CString("ExitButton"), true, false));
    ServerList = dynamic_cast<CListBoxWidget*>(GetChildByName(CString("ServerList"), true, false));
    if (ExitButton)
        ExitButton->RegisterButtonListener(*this);
    if (ServerList)
        ServerList->RegisterListBoxListener(*this);
    if (LanMode)
    {
        // Registered before listening begins, so the first announcement already has a receiver.
        MultiCast.RegisterListener(this);
        MultiCast.Listen();
        // The timer is also written by the multicast callback, so it is set under the lock.
        CThreadCriticalSection::CScopedLock hold(Lock);
        LanTimer = LanTimeout;
    }
    else if (!PollThread || PollThread->HasExited())
    {
        // Made only when there is no thread or the last one has ended, so two never poll for one
        // screen. It gets this screen as a plain pointer, which is why closing and destruction
        // have to wait for it.
        PollThread = new CThread(CString("updateservers"), ThreadUpdate, this, 16000);
        PollThread->Resume();
    }
}

void CUIMultiplayerBrowseServersScreen::OnReceiveMulticastMessage(CMultiCastClient&, const CString& text)
{
    if (!LanMode)
        return;
    CServerEntry server;
    if (!ParseAnnouncement(text, CGameFramework::Game ? CGameFramework::Game->GameName : CString(), server))
        return;
    CThreadCriticalSection::CScopedLock hold(Lock);
    LanTimer = LanTimeout;
    // The host says the same every second: the list is built again only for news, or a press on its item would be
    // lost to the rebuild between finger down and up.
    if (Servers.size() == 1 && Servers[0] == server)
        return;
    // LAN mode keeps one entry: an announcement from a different host replaces the one shown.
    Servers.assign(1, server);
    ListChanged = true;
}

unsigned long CUIMultiplayerBrowseServersScreen::ThreadUpdate(CThread& thread, void* screen)
{
    // Poll has no loop: one call is one fetch and one pause, and the repeats come from the thread
    // calling this function again.
    static_cast<CUIMultiplayerBrowseServersScreen*>(screen)->Poll(thread);
    return 0;
}

void CUIMultiplayerBrowseServersScreen::Poll(CThread& thread)
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    const CString game = CGameFramework::Game ? CGameFramework::Game->GameName : CString();
    const CString address = network ? network->MatchMakerAddress : CString();
    CByteStream received(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    {
        // Encoded as the host's registration is: a space in the game's name would break the request line.
        CIPRequest request(address + "/getservers?game=" + CMatchMaker::PercentEncode(game), EIPRequestType_Get);
        // A reply that arrives after an exit request is dropped, since the screen is already
        // closing.
        if (request.SendAndWait(received, 5000, nullptr, nullptr) && !thread.IsExitRequested())
        {
            // The client ends the body with four zero bytes of its own.
            const unsigned int size = received.ByteStreamSize >= 4 ? received.ByteStreamSize - 4 : 0;
            std::vector<CServerEntry> servers;
            // Parsed into a local list without the lock, which is then held just for the swap. A
            // failed or oversized reply leaves the last good list on show.
            if (size <= MaxReplyBytes &&
                ParseServerListReply(CString(reinterpret_cast<const char*>(received.Data), size), servers))
            {
                CThreadCriticalSection::CScopedLock hold(Lock);
                Servers.swap(servers);
                ListChanged = true;
            }
        }
    }
    // The pause follows failed requests as well, so an unreachable match-maker is not asked
    // without a break. A destructor waiting for the thread may have to sit it out.
    CPlatformServices::Sleep(2000);
}

void CUIMultiplayerBrowseServersScreen::Update(float dt)
{
    CUIScreen::Update(dt);
    // Held through the whole rebuild, so labels and indices all come from one state of Servers.
    CThreadCriticalSection::CScopedLock hold(Lock);
    if (LanMode && LanTimer > 0.0f)
    {
        // Each announcement sets the timer back to LanTimeout. With 3.0 and no news, the frames
        // use it up after about three seconds; the list is then emptied and the count starts over.
        LanTimer -= dt;
        if (LanTimer < 0.0f)
        {
            LanTimer = LanTimeout;
            Servers.clear();
            ListChanged = true;
        }
    }
    CListBoxWidget* list = ServerList.Get();
    // Without a list box the flag stays raised, so the rebuild is made up for once there is one.
    if (!list || !ListChanged)
        return;
    list->ClearItems();
    const unsigned int version = LocalProtocolVersion();
    for (size_t i = 0; i < Servers.size(); ++i)
    {
        const CServerEntry& server = Servers[i];
        const CString label = server.Name + "@ " + server.Address + ":" + CString::Printf("%u", server.Port);
        CUIWidget* item = list->CreateDefaultItem(CString("item") + CString::Printf("%u", static_cast<unsigned>(i)),
                                                  false, static_cast<int>(i));
        if (item)
        {
            if (auto* name = dynamic_cast<CUITextWidget*>(item->GetChildByName(CString("ServerName"), true, false)))
                name->SetText(label);
            const bool compatible = server.ProtocolVersion == version;
            // For level "cave" the text is "Level: @(game.levels.cave.title)", a reference to the
            // title in the property tree. This is why the parser accepts only a single path word
            // as level key.
            if (auto* level = dynamic_cast<CUITextWidget*>(item->GetChildByName(CString("LevelName"), true, false)))
                level->SetText(compatible ? CString("Level: @(game.levels.") + server.Level + ".title)"
                                          : CString("NOT COMPATIBLE - PLEASE UPDATE APP"));
            item->ReceivesInput = compatible;
        }
        else
        {
            // Without a default item the list falls back to a plain text line, as wide as the list
            // and 64 units high before scaling.
            auto* text = new CUITextWidget(CIndexedString(CString("serveritem"), CIndexedString::NoNumber), label);
            if (list->GetScreen())
                text->SetExtent(C2DVector(list->GetExtent().X, 64.0f * list->GetScreen()->GetTargetScale().Y));
            text->ReceivesInput = true;
            item = text;
        }
        // The item index must equal the index in Servers, because ListBoxItemPressed finds the
        // entry by it.
        list->AddItem(static_cast<unsigned int>(i), *item);
    }
    // Lowered under the same lock that the workers raise it under, so news arriving during the
    // rebuild is not lost.
    ListChanged = false;
    RenderDirty = true;
}

void CUIMultiplayerBrowseServersScreen::ListBoxItemPressed(CListBoxWidget& list, unsigned int, CUIWidget*)
{
    if (&list != ServerList.Get())
        return;
    CServerEntry server;
    {
        CThreadCriticalSection::CScopedLock hold(Lock);
        const int selected = list.GetSelectedIndex();
        // A worker may have put in a shorter list since the items were built, so the index is
        // checked against the current one.
        if (selected < 0 || static_cast<size_t>(selected) >= Servers.size())
            return;
        // A copy is taken so that connecting can go on without the lock while the workers replace
        // Servers.
        server = Servers[static_cast<size_t>(selected)];
    }
    // An incompatible server's item takes no input; a press given in code is refused all the same.
    if (server.ProtocolVersion != LocalProtocolVersion())
        return;
    if (!server.Level.empty() && CGameFramework::Game)
    {
        // For "cave" this is "player.levels.cave.locked". A missing property counts as unlocked,
        // and asking for the bool type is what allows the static_cast below.
        CProperty* locked = CGameFramework::Game->GetGameProperties().GetProperty(
            CString("player.levels.") + server.Level + ".locked", PropertyType_Bool);
        auto* info = CGameFramework::StaticGetGameComponent<CGameComponent_PlayerInformationSystem>(
            Class_CGameComponent_PlayerInformationSystem);
        if (locked && static_cast<CProperty_Bool*>(locked)->GetValue() && info)
        {
            info->ShowPlayerOkBox(CString("You haven't unlocked this level"));
            return;
        }
    }
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    if (!network)
        return;
    // A server that does not answer leaves the player on the list (the component has told them).
    if (!network->StartClient(server.Address, server.Port))
        return;
    network->SetNetworkClientVariable(CIndexedString(CString("deviceinfo"), CIndexedString::NoNumber),
                                      CUIMultiplayerServerScreen::DeviceInfo());
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    const CSmartPointer<CResourceObject_ObjectTemplate> found = dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile("~/UI/multi_client.obx"), Class_CResourceObject_ObjectTemplate,
                                                     true));
    CUIScreen* lobby = CUIManager::NewScreenFromTemplate(found.Get(), Class_CUIScreen);
    if (!ui || !lobby)
    {
        // Either of the two may be missing; deleting a null lobby does nothing.
        delete lobby;
        return;
    }
    ui->ShowScreen(*lobby, CString(), -1, false);
    ui->CloseScreen(*this);
}

void CUIMultiplayerBrowseServersScreen::OnClose()
{
    CUIScreen::OnClose();
    // Only asks the thread to end; UpdateTransitionOut does the waiting, frame by frame.
    StopWorkers(false);
}

void CUIMultiplayerBrowseServersScreen::UpdateTransitionOut(float)
{
    // The thread still uses this screen until it has exited, so the closed state is held back
    // until then.
    if (!PollThread || PollThread->HasExited())
        SetTransitionState(EWidgetTransitionState_Closed);
}
