#pragma once
// The online services as the game sees them: the listener that hears their results and the base of the platform
// objects (one per service) that the online platform component owns and forwards its requests to.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/ObjectBase.h"

#include <map>

// Told of online results. Platforms call it on their worker threads; the online platform component hands the results
// on to its own listeners on the main thread. Not owned by whoever calls it.
class COnlinePlatformEventListener
{
public:
    virtual ~COnlinePlatformEventListener() = default;

    virtual void OnHighScoreSubmitted(const CString& /*leaderboard*/, unsigned int /*position*/) {}
    virtual void OnUserLoginSuccess(const CString& /*user*/, const CString& /*password*/, const CString& /*message*/) {}
    // The reason may be empty.
    virtual void OnUserLoginFail(const CString& /*user*/, const CString& /*reason*/) {}
    virtual void OnDataUploadSuccess(const CString& /*record*/, const CString& /*message*/) {}
    virtual void OnDataUploadFailed(const CString& /*record*/, const CString& /*message*/) {}
};

class COnlinePlatform : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit COnlinePlatform(const CIndexedString& name) : CObjectBase(name) {}

    // "AppData" attributes and "Leaderboard" elements (the id of a leaderboard comes from its child elements).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // A null listener hears nothing of that request. The base only keeps the name and the password.
    virtual void LoginUser(const CString& user, const CString& password, COnlinePlatformEventListener* listener);
    virtual void CreateUser(const CString& user, const CString& password, const CString& email,
                            COnlinePlatformEventListener* listener);
    virtual void Shutdown() {}
    virtual void ShowDashboard(bool /*show*/, const CString& /*leaderboard*/, void (*/*done*/)()) {}
    virtual void SubmitLeaderboardScore(const CString& /*leaderboard*/, int /*score*/,
                                        COnlinePlatformEventListener* /*listener*/)
    {
    }
    virtual bool UploadData(const CString& /*record*/, const unsigned char* /*data*/, unsigned int /*size*/,
                            COnlinePlatformEventListener* /*listener*/)
    {
        return false;
    }

    const std::map<CString, CString>& GetApplicationData() const { return ApplicationData; }
    const std::map<CString, CString>& GetLeaderboards() const { return Leaderboards; }
    const CString& GetUserName() const { return UserName; }
    const CString& GetPassword() const { return Password; }

protected:
    std::map<CString, CString> ApplicationData;
    std::map<CString, CString> Leaderboards;
    CString UserName;
    CString Password;
    mutable CThreadCriticalSection Lock;
};

DECLARE_OBJECT_CLASS_RECORD(COnlinePlatform)
