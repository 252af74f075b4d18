#pragma once
// A screen that loads a level and a list of resources on the worker thread "loadingscreen" while the UI keeps running,
// then waits out its minimum time (a touch may cut it short), waits for the other machines of a network race, fades
// to black, makes the loaded world current, closes and shows the screen that follows, fading back in.
//
// The loader only writes the world, the destination screen and, last, the state; the main thread reads the first two
// only once it has seen the state Loaded. The destructor asks the loader to stop and waits for it, so the loader never
// outlives the fields it uses.

#include "framework/UI/UIScreen.h"
#include "framework/io/File.h"

#include <atomic>
#include <vector>

class CThread;
class CWorld;

class CUILoadingScreen : public CUIScreen
{
public:
    DECLARE_OBJECT_CLASS()

    enum ELoadState : unsigned int
    {
        LoadState_NotStarted = 0,
        LoadState_Loading = 1,
        LoadState_Loaded = 2,
        LoadState_FadingOut = 3,
        LoadState_Finishing = 4,
        LoadState_Synchronising = 5
    };

    struct CResourceRequest
    {
        CFile ResourceFile;
        const CClass* ResourceClass = nullptr;
        bool Cache = false;
    };

    explicit CUILoadingScreen(const CString& widgetName);
    explicit CUILoadingScreen(const CIndexedString& widgetName) : CUILoadingScreen(widgetName.GetString()) {}
    ~CUILoadingScreen() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    bool OnMouseDown(const CUIMouseEvent& event) override;
    bool WantsInput() const override;
    void OnClosed() override;

    static unsigned long LoadThreadUpdateFunction(CThread& thread, void* screen);

    unsigned int GetLoadState() const { return State.load(); }
    float GetElapsed() const { return Elapsed; }
    const CFile& GetWorldFile() const { return WorldFile; }
    CThread* GetLoaderThread() const { return LoaderThread.Get(); }
    const std::vector<CResourceRequest>& GetRequests() const { return Requests; }

    float FadeTime = 2.0f;
    float MinDuration = 0.0f;
    bool SkipRequested = false;
    bool FadeEnabled = true;
    bool Reload = true;
    CString DestinationResource;
    CString DestinationTag;
    CString WorldFileProperty;
    bool SkipOnTouch = true;

private:
    // The loader's one pass: the level, the resources, the destination screen, then Loaded.
    void Load();
    // Ends this screen's hold on the replicated objects' messages, if it holds them.
    void ReleaseWorldMessages();

    CWeakPointer<CWorld> World;
    CFile WorldFile;
    CSmartPointer<CThread> LoaderThread;
    std::atomic<unsigned int> State{LoadState_NotStarted};
    float Elapsed = 0.0f;
    // Owned here until it is handed to the UI manager: a screen nobody shows would otherwise leak.
    CSmartPointer<CUIScreen> DestinationScreen;
    std::vector<CResourceRequest> Requests;
    // Set by the destructor before it waits: the loader's results are not published.
    std::atomic<bool> Cancelled{false};
    // A client's screen holds the host's object messages from telling the host it has loaded until its level is
    // current.
    bool HoldsWorldMessages = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUILoadingScreen)
