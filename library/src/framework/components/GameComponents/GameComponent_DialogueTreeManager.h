#pragma once
// Runs one conversation at a time from a dialogue tree: shows the dialogue screen, reveals the current node's text
// character by character, offers its responses after a pause, follows the chosen one, runs the tree's script beside
// it, blends the view to a dialogue camera and back, and lets other trees hook in as extra responses at named nodes.
// Always called "DialogueTree"; it keeps running while the game is paused.

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/components/ResourceObject_DialogueTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/Script.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"

#include <memory>
#include <vector>

class CGameComponent_DialogueTreeManager;

// The screen a conversation shows on: "DialogueText" receives the revealed text, "ResponseList" one text button
// per offered response.
class CDialogueTreeScreen : public CUIScreen, public CListBoxEventListener, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    // An empty screen reporting to the game's dialogue manager, as made from a template.
    CDialogueTreeScreen();
    // The fixed layout built in code.
    CDialogueTreeScreen(const CString& name, CGameComponent_DialogueTreeManager* manager);
    CDialogueTreeScreen(const CDialogueTreeScreen& other);
    ~CDialogueTreeScreen() override;

    CUIWidget* CloneWidget() const override { return new CDialogueTreeScreen(*this); }
    // Finds "DialogueText" and "ResponseList" among the descendants.
    void OnShow() override;

    // Rebuilds the response list: items "responsebutton0", "responsebutton1", ... showing the texts.
    void SetResponses(const std::vector<CString>& texts);
    CUITextWidget* GetTextWidget() const { return TextWidget.Get(); }
    CListBoxWidget* GetResponseList() const { return ResponseList.Get(); }

    // Follows the list's selection, whatever index the event carries.
    void ListBoxItemPressed(CListBoxWidget& list, unsigned int id, CUIWidget* widget) override;
    void OnButtonPress(CUIButton&) override {}

private:
    void ListenTo(CListBoxWidget* list);

    CWeakPointer<CUITextWidget> TextWidget;
    CWeakPointer<CListBoxWidget> ResponseList;
    CGameComponent_DialogueTreeManager* Manager = nullptr;
};

class CGameComponent_DialogueTreeManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_DialogueTreeManager(const CIndexedString&);
    ~CGameComponent_DialogueTreeManager() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    bool UpdateWhenPaused() const override { return true; }
    // "AdvanceDialogueTree", "SetDialogueNodeReady", "GetDialogueCamera", "RegisterDialogueExtension",
    // "UnRegisterDialogueExtension", "HurryDialogueText".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    void RegisterScriptGlobals(void*, CScript*) const override {}

    // Starts a conversation; null ends the running one without "OnSessionEnd".
    void SetDialogueTree(CResourceObject_DialogueTree* tree);
    void PushDialogueTree(CResourceObject_DialogueTree* tree);
    void PopStateStack();
    void ClearStateStack();
    void SetDialogueNode(CDialogueTreeNode* node);
    void ShowDialogueTree(bool show);
    void AddResponses();
    void SetDialogueNodeReady();
    // Followed in the next Update.
    void ChooseDialogueReponse(unsigned int index);
    void ProcessDialogueReponse();
    void HurryText() { TextSpeed = 3.0f; }
    void RegisterDialogueExtension(CResourceObject_DialogueTree* base, CResourceObject_DialogueTree* extension,
                                   const CString& nodeName);
    void UnRegisterDialogueExtension(CResourceObject_DialogueTree* base, CResourceObject_DialogueTree* extension,
                                     const CString& nodeName);

    CDialogueTreeNode* GetCurrentNode() const { return CurrentDialogueNode; }
    CResourceObject_DialogueTree* GetCurrentTree() const { return CurrentTree.Get(); }
    const std::vector<CString>& GetResponseTexts() const { return ResponseTexts; }
    unsigned int GetRevealedCharacters() const { return RevealedCharacters; }
    bool AreResponsesShown() const { return ResponsesShown; }
    CDialogueTreeScreen* GetDialogueScreen() const { return DialogueScreen.Get(); }
    CPlayerCamera* GetDialogueCamera() const { return DialogueCamera.Get(); }
    unsigned int GetStateDepth() const { return static_cast<unsigned int>(StateStack.size()); }

    float TimePerTextCharacter = 0.05f;
    float PreResponsePause = 0.25f;
    float EndSentencePause = 0.25f;
    float BlendTime = 0.5f;
    CSmartPointer<CResourceObject_ObjectTemplate> CameraTemplate;
    CSmartPointer<CResourceObject_ObjectTemplate> UITemplate;

private:
    class CDialogueTreeState
    {
    public:
        // Held strongly: a tree below the top must still be there when it resumes.
        CSmartPointer<CResourceObject_DialogueTree> Tree;
        CDialogueTreeNode* Node = nullptr;
        std::unique_ptr<CScript, void (*)(CScript*)> Script{new CScript, &CScript::Destroy};
    };
    class CDialogueExtension : public CSharedObject
    {
    public:
        CSmartPointer<CResourceObject_DialogueTree> BaseTree;
        CSmartPointer<CResourceObject_DialogueTree> ExtensionTree;
        CString Name;
    };
    struct CDialogueResponseLink
    {
        unsigned int ResponseIndex = 0;
        CWeakPointer<CDialogueExtension> Extension;
    };

    // Blends the dialogue camera to the weight and player 0's default camera to the other end.
    void BlendCameras(float dialogueWeight);
    bool CallNodeFunction(const CString& name, int nodeId);

    std::vector<CString> ResponseTexts;
    std::vector<std::unique_ptr<CDialogueTreeState>> StateStack;
    CScript* CurrentScript = nullptr;
    CSmartPointer<CResourceObject_DialogueTree> CurrentTree;
    CDialogueTreeNode* CurrentDialogueNode = nullptr;
    std::vector<CSmartPointer<CDialogueExtension>> Extensions;
    std::vector<CDialogueResponseLink> ResponseLinks;
    CWeakPointer<CDialogueTreeScreen> DialogueScreen;
    // Keeps a screen made by the manager alive while it is shown.
    CSmartPointer<CDialogueTreeScreen> OwnedScreen;
    CWeakPointer<CPlayerCamera> DialogueCamera;
    bool ResponsesShown = true;
    float ResponsePauseTimer = 0.0f;
    unsigned int RevealedCharacters = 0;
    float CharacterTimer = 0.0f;
    float TextSpeed = 1.0f;
    bool ResponseChosen = false;
    unsigned int ChosenResponseIndex = 0;
    // Showing the dialogue made the input UI-only, and hiding it has not undone that yet.
    bool HoldsUIOnlyInput = false;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_DialogueTreeManager)
DECLARE_OBJECT_CLASS_RECORD(CDialogueTreeScreen)
