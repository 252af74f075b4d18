#pragma once
// The other end of a game for tests: a network server or client of its own on 127.0.0.1, whose events a helper thread
// pumps and writes down, and which sends game messages as a remote host or player would. Every use of its system
// happens under its mutex, on the helper thread or in the calls below.

#include "framework/network/GameComponent_Network.h"
#include "framework/network/NetworkClient.h"
#include "framework/network/NetworkServer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
