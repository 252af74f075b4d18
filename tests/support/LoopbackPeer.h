#pragma once
// The other end of a game for tests: a network server or client of its own on 127.0.0.1, whose events a helper thread
// pumps and writes down, and which sends game messages as a remote host or player would. Every use of its system
// happens under its mutex, on the helper thread or in the calls below.

#include "framework/network/GameComponent_Network.h"
#include "framework/network/NetworkClient.h"
#include "framework/network/NetworkServer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Game messages as a peer writes them: the header {id, 0, handle, counter} and the fields after it.
namespace LoopbackMessages
{
typedef std::vector<unsigned char> Bytes;

inline Bytes Header(unsigned char id, unsigned int handle, unsigned int counter, size_t size)
{
    Bytes data(size, 0);
    data[0] = id;
    data[2] = static_cast<unsigned char>(handle & 0xFF);
    data[3] = static_cast<unsigned char>(handle >> 8);
    NetworkBytes::PutU32(&data[4], counter);
    return data;
}

inline void PutText(Bytes& data, size_t at, const std::string& text)
{
    std::memcpy(&data[at], text.data(), std::min<size_t>(text.size(), data.size() - at));
}

inline std::string TextAt(const Bytes& data, size_t at)
{
    return std::string(reinterpret_cast<const char*>(&data[at]), strnlen(reinterpret_cast<const char*>(&data[at]), 128));
}

// User id 0 names a server variable (from a host) or the sender's own (from a player).
inline Bytes StringVariable(unsigned int user, const std::string& name, const std::string& value)
{
    Bytes data = Header(CGameComponent_Network::NetworkMessage_StringVariable, 0xFFFF, 1,
                        CGameComponent_Network::StringVariableSize);
    NetworkBytes::PutU32(&data[8], user);
    PutText(data, 12, name);
    PutText(data, 140, value);
    return data;
}

inline Bytes BoolVariable(unsigned int user, const std::string& name, bool value)
{
    Bytes data =
        Header(CGameComponent_Network::NetworkMessage_BoolVariable, 0xFFFF, 1, CGameComponent_Network::BoolVariableSize);
    data[8] = value ? 1 : 0;
    NetworkBytes::PutU32(&data[12], user);
    PutText(data, 16, name);
    return data;
}
} // namespace LoopbackMessages

class CLoopbackPeer : public CNetworkSystemEventListener
{
public:
    typedef std::vector<unsigned char> Bytes;

    // A host on a free loopback port.
    static std::unique_ptr<CLoopbackPeer> Host(const char* game = "game")
    {
        std::unique_ptr<CLoopbackPeer> peer(new CLoopbackPeer);
        auto* server = new CNetworkServer;
        server->SetJoinTexts(CString(game), CString("peerhost"), CString("1"));
        server->SetResendInterval(20.0f);
        if (!server->OpenSocket(0))
        {
            delete server;
            return nullptr;
        }
        server->Start();
        peer->System = server;
        peer->ServerSystem = server;
        peer->Run();
        return peer;
    }

    // A player joining the host at the port.
    static std::unique_ptr<CLoopbackPeer> Player(unsigned short port, const char* name)
    {
        std::unique_ptr<CLoopbackPeer> peer(new CLoopbackPeer);
        auto* client = new CNetworkClient;
        client->SetJoinTexts(CString("game"), CString(name), CString("1"));
        client->SetResendInterval(20.0f);
        if (!client->OpenSocket(0))
        {
            delete client;
            return nullptr;
        }
        client->SetServer(0x7F000001, port);
        client->Start();
        peer->System = client;
        peer->ClientSystem = client;
        peer->Run();
        return peer;
    }

    ~CLoopbackPeer() override
    {
        {
            std::lock_guard<std::mutex> hold(Mutex);
            Stopping = true;
        }
        Wake.notify_all();
        if (Pump.joinable())
            Pump.join();
        // The system's destructor says goodbye and waits for its threads.
        delete System;
    }

    unsigned short Port() const { return System->GetLocalPort(); }

    unsigned int OwnUserId()
    {
        std::lock_guard<std::mutex> hold(Mutex);
        return ClientSystem ? ClientSystem->GetOwnUserId() : CNetworkSystemBase::NoUser;
    }

    // A game message to the other end (a host sends to every player, a player to its host).
    void Send(const Bytes& message, bool reliable)
    {
        std::lock_guard<std::mutex> hold(Mutex);
        auto* data = const_cast<unsigned char*>(message.data());
        const auto length = static_cast<unsigned int>(message.size());
        if (ServerSystem)
            reliable ? ServerSystem->QueueReliable(0xFFFF, NetworkSystemMessage_UserMessage, data, length)
                     : ServerSystem->QueueMessage(0xFFFF, NetworkSystemMessage_UserMessage, data, length);
        else
            reliable ? ClientSystem->QueueReliable(0xFFFE, NetworkSystemMessage_UserMessage, data, length)
                     : ClientSystem->QueueMessage(0xFFFE, NetworkSystemMessage_UserMessage, data, length);
    }

    // The game messages received so far, and the events as lines ("newuser 1 guest", "disconnected", ...).
    std::vector<Bytes> Messages()
    {
        std::lock_guard<std::mutex> hold(Mutex);
        return Received;
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> hold(Mutex);
        return Heard;
    }

    void OnUserMessage(unsigned int, unsigned char* data, unsigned int length) override
    {
        Received.emplace_back(data, data + length);
    }
    void OnServerUserMessage(unsigned int user, unsigned char* data, unsigned int length) override
    {
        Received.emplace_back(data, data + length);
        Heard.push_back("message from " + std::to_string(user));
    }
    void OnNewUser(unsigned int user, const CString& name) override
    {
        Heard.push_back("newuser " + std::to_string(user) + " " + name.c_str());
    }
    void OnServerNewUser(unsigned int user, const CString& name) override
    {
        Heard.push_back("joined " + std::to_string(user) + " " + name.c_str());
    }
    void OnUserDisconnected(unsigned int user) override { Heard.push_back("left " + std::to_string(user)); }
    void OnServerUserDisconnected(unsigned int user) override { Heard.push_back("left " + std::to_string(user)); }
    void OnServerDisconnected() override { Heard.push_back("server disconnected"); }

private:
    CLoopbackPeer() = default;

    void Run()
    {
        Pump = std::thread(
            [this]
            {
                std::unique_lock<std::mutex> hold(Mutex);
                while (!Stopping)
                {
                    System->Update(0.005f, this);
                    Wake.wait_for(hold, std::chrono::milliseconds(5), [this] { return Stopping; });
                }
            });
    }

    CNetworkSystemBase* System = nullptr;
    CNetworkServer* ServerSystem = nullptr;
    CNetworkClient* ClientSystem = nullptr;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false;
    std::thread Pump;
    std::vector<Bytes> Received;
    std::vector<std::string> Heard;
};
