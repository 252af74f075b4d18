#pragma once
// The game's web service as the online tests need it: a server on 127.0.0.1 that answers each path with a canned
// reply (a body under status 200, or raw bytes that may be anything), or holds the connection without answering.
// Scrambled request bodies are unscrambled for the tests to read; a listener that writes down what it hears, from any
// thread, and lets the test wait for it.

#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/components/GameComponents/OnlinePlatform_HVK.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "support/LocalHttpServer.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CWebServiceStub
{
public:
    struct CRequest
    {
        std::string Path; // with the query
        std::string Body; // unscrambled for the scrambled paths
        std::string RawBody;
    };

    // Port 0: any free port.
    explicit CWebServiceStub(int port = 0)
        : Server([this](int socket, const std::string& request, int) { Answer(socket, request); }, port)
    {
    }

    std::string Url() const { return Server.Url(""); }

    // A 200 reply with this body.
    void Reply(const std::string& path, const std::string& body)
    {
        Raw(path, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    // These bytes as they are; then the connection closes.
    void Raw(const std::string& path, const std::string& bytes)
    {
        std::lock_guard<std::mutex> hold(Lock);
        Replies[path] = bytes;
        Stalls.erase(path);
    }
    // These bytes, then nothing until the client gives up.
    void Stall(const std::string& path, const std::string& bytes = std::string())
    {
        std::lock_guard<std::mutex> hold(Lock);
        Replies[path] = bytes;
        Stalls[path] = true;
    }

    // Points the game's web-service setting here and gives the online component one HVK platform, of the game
    // "hollow"; returns it.
    COnlinePlatform_HVK* ServeGame(CGameComponent_OnlinePlatform& online) const
    {
        CGameFramework::Game->GetGameProperties().SetProperty(CString("settings.online.webservice"),
                                                              CProperty_String(CString(Url().c_str())));
        CXmlElement element(CString("component"));
        CXmlElement* platform = new CXmlElement(CString("Platform"));
        platform->setAttribute(CString("class"), CString("COnlinePlatform_HVK"));
        platform->setAttribute(CString("name"), CString("web"));
        CXmlElement* data = new CXmlElement(CString("AppData"));
        data->setAttribute(CString("name"), CString("hollow"));
        platform->addChildElement(data);
        element.addChildElement(platform);
        online.ReadFromXML(element);
        return online.GetPlatforms().empty() ? nullptr
                                             : dynamic_cast<COnlinePlatform_HVK*>(online.GetPlatforms()[0].Get());
    }
    // Waits, bounded, until the platform has no request under way.
    static bool WaitForIdle(const COnlinePlatform_HVK& platform)
    {
        return WaitUntil([&] { return platform.GetRunningRequests() == 0; });
    }
    // "a=1&b=2" as a map.
    static std::map<std::string, std::string> Fields(const std::string& body)
    {
        std::map<std::string, std::string> fields;
        size_t at = 0;
        while (at <= body.size())
        {
            size_t end = body.find('&', at);
            if (end == std::string::npos)
                end = body.size();
            const std::string field = body.substr(at, end - at);
            const size_t equals = field.find('=');
            if (equals != std::string::npos)
                fields[field.substr(0, equals)] = field.substr(equals + 1);
            at = end + 1;
        }
        return fields;
    }

    std::vector<CRequest> Requests() const
    {
        std::lock_guard<std::mutex> hold(Lock);
        return Received;
    }

    static std::string Unscramble(const std::string& body)
    {
        std::string plain = body;
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<char>(plain[i] ^ COnlinePlatform_HVK::RequestKey[i % 45]);
        return plain;
    }

private:
    void Answer(int socket, const std::string& request)
    {
        const size_t start = request.find(' ') + 1;
        const std::string url = request.substr(start, request.find(' ', start) - start);
        // The request line holds the whole address: keep the path and the query.
        const size_t host = url.find("//");
        const std::string path = host == std::string::npos ? url : url.substr(url.find('/', host + 2));
        const size_t bodyAt = request.find("\r\n\r\n");
        CRequest seen;
        seen.Path = path;
        seen.RawBody = bodyAt == std::string::npos ? std::string() : request.substr(bodyAt + 4);
        const bool scrambled = path == "/userlogin" || path == "/createuser" || path == "/submitscore";
        seen.Body = scrambled ? Unscramble(seen.RawBody) : seen.RawBody;
        std::string reply;
        bool stall = false;
        {
            std::lock_guard<std::mutex> hold(Lock);
            Received.push_back(seen);
            const std::string key = path.substr(0, path.find('?'));
            const auto found = Replies.find(key);
            reply = found != Replies.end() ? found->second : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            stall = Stalls.count(key) != 0;
        }
        CLocalHttpServer::Send(socket, reply);
        if (stall)
            CLocalHttpServer::WaitForClose(socket);
    }

    mutable std::mutex Lock;
    std::map<std::string, std::string> Replies;
    std::map<std::string, bool> Stalls;
    std::vector<CRequest> Received;
    // Last: it stops its thread before the maps above go.
    CLocalHttpServer Server;
};

// Writes down every call as a line ("fail ann Incorrect password"), from whatever thread makes it.
class CHeardResults : public COnlinePlatformEventListener
{
public:
    void OnHighScoreSubmitted(const CString& board, unsigned int position) override
    {
        Note("score " + std::string(board.c_str()) + " " + std::to_string(position));
    }
    void OnUserLoginSuccess(const CString& user, const CString& password, const CString& message) override
    {
        Note("success " + std::string(user.c_str()) + " " + password.c_str() + " " + message.c_str());
    }
    void OnUserLoginFail(const CString& user, const CString& reason) override
    {
        Note("fail " + std::string(user.c_str()) + " " + reason.c_str());
    }
    void OnDataUploadSuccess(const CString& record, const CString&) override
    {
        Note("uploaded " + std::string(record.c_str()));
    }
    void OnDataUploadFailed(const CString& record, const CString&) override
    {
        Note("upload failed " + std::string(record.c_str()));
    }

    // Bounded wait for at least count lines.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(Lock);
        return Changed.wait_for(hold, std::chrono::seconds(20), [&] { return Lines.size() >= count; });
    }
    std::vector<std::string> Heard() const
    {
        std::lock_guard<std::mutex> hold(Lock);
        return Lines;
    }

private:
    void Note(const std::string& line)
    {
        std::lock_guard<std::mutex> hold(Lock);
        Lines.push_back(line);
        Changed.notify_all();
    }

    mutable std::mutex Lock;
    std::condition_variable Changed;
    std::vector<std::string> Lines;
};
