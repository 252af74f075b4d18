/*
 * Drives branching conversations and the screen that displays them. SetDialogueTree empties the
 * state stack and pushes a tree; PushDialogueTree opens its script and enters a node through
 * SetDialogueNode, after which Update reveals the text and calls AddResponses. A button press or
 * script call merely records a choice, which the next Update follows in ProcessDialogueReponse: to
 * another node, into an extension tree pushed on top, or back to the tree below. Scripts can call
 * back into the manager, so the current node is compared again after they run. ShowDialogueTree
 * handles screen and input apart from the stack, so a visible conversation needs both calls.
 */
#include "framework/components/GameComponents/GameComponent_DialogueTreeManager.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UITextButton.h"
#include "framework/components/BasicScriptRegisterer.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputManager.h"
#include "framework/io/XmlElement.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"

#include <algorithm>

// The manager's class record is built by the central registration unit.
IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CDialogueTreeScreen, &Class_CUIScreen, return new CDialogueTreeScreen();)

namespace
{
const char* const SourceFile = "GameComponent_DialogueTreeManager.cpp";

// Looked up afresh for each use instead of cached, because the component belongs to a game and can
// be null; the script functions below test for that.
CGameComponent_DialogueTreeManager* Manager()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_DialogueTreeManager>(
        Class_CGameComponent_DialogueTreeManager);
}

// Resolves a script argument holding a resource path. An empty path gives null without asking the
// resource manager, and the cast gives null for a resource of another type.
CResourceObject_DialogueTree* TreeArgument(CScript* script, int index)
{
    const CString path = script->GetStringArgument(index, false, CString());
    if (path.empty())
        return nullptr;
    return dynamic_cast<CResourceObject_DialogueTree*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_DialogueTree, false));
}

// Records the choice and reports whether the conversation is already over. The choice is followed
// in the next Update, so the result describes the node before it: choosing a last response still
// returns false here, and a later call returns true and hides the screen.
int luaAdvanceDialogueTree(CScript* script)
{
    CGameComponent_DialogueTreeManager* manager = Manager();
    if (!manager)
        return 0;
    const int index = script->GetIntArgument(0, false, 0);
    // A negative index becomes the largest unsigned value, which lies beyond the offered links, so
    // ProcessDialogueReponse drops it instead of picking a response.
    manager->ChooseDialogueReponse(index < 0 ? ~0u : static_cast<unsigned int>(index));
    const bool none = manager->GetCurrentNode() == nullptr;
    if (none)
        manager->ShowDialogueTree(false);
    return script->Push(none);
}

int luaSetDialogueNodeReady(CScript*)
{
    if (CGameComponent_DialogueTreeManager* manager = Manager())
        manager->SetDialogueNodeReady();
    return 0;
}

// Gives the script no result until SetDialogueTree has made a camera, or once that camera is gone.
int luaGetDialogueCamera(CScript* script)
{
    CGameComponent_DialogueTreeManager* manager = Manager();
    CPlayerCamera* camera = manager ? manager->GetDialogueCamera() : nullptr;
    return camera ? script->Push(static_cast<CObjectBase*>(camera)) : 0;
}

int luaRegisterDialogueExtension(CScript* script)
{
    if (CGameComponent_DialogueTreeManager* manager = Manager())
    {
        CResourceObject_DialogueTree* base = TreeArgument(script, 0);
        CResourceObject_DialogueTree* extension = TreeArgument(script, 1);
        manager->RegisterDialogueExtension(base, extension, script->GetStringArgument(2, false, CString()));
    }
    return 0;
}

int luaUnRegisterDialogueExtension(CScript* script)
{
    if (CGameComponent_DialogueTreeManager* manager = Manager())
    {
        CResourceObject_DialogueTree* base = TreeArgument(script, 0);
        CResourceObject_DialogueTree* extension = TreeArgument(script, 1);
        manager->UnRegisterDialogueExtension(base, extension, script->GetStringArgument(2, false, CString()));
    }
    return 0;
}

int luaHurryDialogueText(CScript*)
{
    if (CGameComponent_DialogueTreeManager* manager = Manager())
        manager->HurryText();
    return 0;
}

// Register is passed no count, so the null pair must stay last and new functions go above it.
const ScriptFuncInfo DialogueTreeManagerLuaFuncs[] = {
    {luaAdvanceDialogueTree, "AdvanceDialogueTree"},
    {luaSetDialogueNodeReady, "SetDialogueNodeReady"},
    {luaGetDialogueCamera, "GetDialogueCamera"},
    {luaRegisterDialogueExtension, "RegisterDialogueExtension"},
    {luaUnRegisterDialogueExtension, "UnRegisterDialogueExtension"},
    {luaHurryDialogueText, "HurryDialogueText"},
    {nullptr, nullptr},
};

// Loads an object template for the camera or the screen; an empty path or a resource of another
// type gives null, which callers treat as having no template.
CResourceObject_ObjectTemplate* TemplateAt(const CString& path)
{
    if (path.empty())
        return nullptr;
    return dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
}
} // namespace

// [SECTION] CDialogueTreeScreen

CDialogueTreeScreen::CDialogueTreeScreen() : CUIScreen(CString("noname")), Manager(::Manager()) {}

// Builds the layout used when the manager has no UI template. GetRenderPixelSize converts pixel
// margins to the units of SetBounds: the text starts 32 pixels in and is 72 narrower than the
// panel, leaving 40 on the right. The two child names must match those OnShow searches for.
CDialogueTreeScreen::CDialogueTreeScreen(const CString& name, CGameComponent_DialogueTreeManager* manager)
    : CUIScreen(name), Manager(manager)
{
    const C2DVector pixel = GetRenderPixelSize();
    auto* panel = new CUIWidget(CString("unnamed"));
    panel->SetBounds(C2DVector(0.1f, 0.2f), C2DVector(0.4f, 0.7f));
    AddChild(panel, -1);
    panel->SetMaterial(CUIWidget::CreateSimpleMaterial(CFile("~/UI/graphics/button.png")));
    const C2DVector panelSize = panel->GetBounds().Size;

    auto* text = new CUITextWidget(CIndexedString(CString("DialogueText"), CIndexedString::NoNumber));
    panel->AddChild(text, -1);
    text->SetBounds(C2DVector(32.0f * pixel.X, 32.0f * pixel.Y),
                    C2DVector(panelSize.X - 72.0f * pixel.X, panelSize.Y * 0.5f));
    TextWidget = text;

    auto* list = new CListBoxWidget(CIndexedString(CString("ResponseList"), CIndexedString::NoNumber));
    // A list box takes no name from its constructor.
    list->SetWidgetName(CString("ResponseList"));
    // Without a model item the list could make no response buttons: one line of text that can be pressed.
    list->SetDefaultItem(new CUITextButton(CString("responsebutton"), CString()));
    panel->AddChild(list, -1);
    list->SetBounds(C2DVector(32.0f * pixel.X, text->GetBounds().Max.Y),
                    C2DVector(text->GetBounds().Size.X, panelSize.Y * 0.5f - 20.0f * pixel.Y));
    ListenTo(list);
}

// The widget pointers are left empty on purpose: copied ones would make this screen write to the
// source's children. OnShow finds the copy's own.
CDialogueTreeScreen::CDialogueTreeScreen(const CDialogueTreeScreen& other) : CUIScreen(other), Manager(other.Manager)
{
}

// The list keeps a reference to this listener, so it is withdrawn while the list still exists; the
// weak pointer covers a list that has already gone.
CDialogueTreeScreen::~CDialogueTreeScreen()
{
    if (CListBoxWidget* list = ResponseList.Get())
        list->UnregisterListBoxListener(*this);
}

// Moves the registration from the old list to the new one. Passing the same list again, as OnShow
// can, removes and re-adds it, so a press is not reported twice. Null just stops listening.
void CDialogueTreeScreen::ListenTo(CListBoxWidget* list)
{
    if (CListBoxWidget* old = ResponseList.Get())
        old->UnregisterListBoxListener(*this);
    ResponseList = list;
    if (list)
        list->RegisterListBoxListener(*this);
}

void CDialogueTreeScreen::OnShow()
{
    CUIScreen::OnShow();
    // Looked up again on showing because a screen made from a template or by copying has no
    // pointers yet. If a name is missing or belongs to another widget type, the pointer is null
    // and that part is skipped.
    ListenTo(dynamic_cast<CListBoxWidget*>(GetChildByName(CString("ResponseList"), true, false)));
    TextWidget = dynamic_cast<CUITextWidget*>(GetChildByName(CString("DialogueText"), true, false));
}

// The order of the texts matters: AddResponses fills them in step with ResponseLinks, so a
// button's position is also the index of its link.
void CDialogueTreeScreen::SetResponses(const std::vector<CString>& texts)
{
    CListBoxWidget* list = ResponseList.Get();
    if (!list)
        return;
    list->ClearItems();
    for (size_t i = 0; i < texts.size(); ++i)
    {
        CUIWidget* item = list->CreateDefaultItem(CString("responsebutton") + CString(static_cast<int>(i)), true,
                                                  static_cast<int>(i) + 1);
        // A list whose model item is not a text button still gets its items, but they keep the
        // model's look and receive no text.
        if (auto* button = dynamic_cast<CUITextButton*>(item))
            button->SetText(texts[i]);
    }
}

// Only records the choice. Following it here would reach SetResponses and clear the list's items
// while the list is still reporting the press. A negative selection means nothing is selected and
// is ignored.
void CDialogueTreeScreen::ListBoxItemPressed(CListBoxWidget& list, unsigned int, CUIWidget*)
{
    if (Manager && list.GetSelectedIndex() >= 0)
        Manager->ChooseDialogueReponse(static_cast<unsigned int>(list.GetSelectedIndex()));
}

// [SECTION] CGameComponent_DialogueTreeManager

CGameComponent_DialogueTreeManager::CGameComponent_DialogueTreeManager(const CIndexedString&)
    : CGameComponent(CIndexedString("DialogueTree", CIndexedString::NoNumber))
{
}

CGameComponent_DialogueTreeManager::~CGameComponent_DialogueTreeManager()
{
    // These point into the states on the stack, so they are dropped before clearing it destroys
    // the scripts.
    CurrentScript = nullptr;
    CurrentDialogueNode = nullptr;
    StateStack.clear();
    if (CDialogueTreeScreen* screen = DialogueScreen.Get())
        if (CUIManager* ui = CGameFramework::StaticGetUIManager())
            ui->CloseScreen(*screen);
    // The input manager outlives every game: a conversation still open must not leave the next game's input UI-only.
    if (HoldsUIOnlyInput)
        CGameInput::InputManager.SetUIOnly(false);
}

// Attributes missing from TextDisplay keep their present values, but a Camera element without
// BlendTime sets it to 0. An empty camera template path keeps the earlier template, while an empty
// UI resource clears UITemplate and so selects the layout built in code.
void CGameComponent_DialogueTreeManager::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("TextDisplay"))
        {
            TimePerTextCharacter = child->getFloatAttribute("TimePerTextCharacter", TimePerTextCharacter);
            PreResponsePause = child->getFloatAttribute("PreResponsePause", PreResponsePause);
            EndSentencePause = child->getFloatAttribute("EndSentencePause", EndSentencePause);
        }
        else if (child->hasTagName("UI"))
            UITemplate = TemplateAt(child->getStringAttribute("resource", CString::EmptyString));
        else if (child->hasTagName("Camera"))
        {
            BlendTime = child->getFloatAttribute("BlendTime", 0.0f);
            const CString path = child->getStringAttribute("template", CString::EmptyString);
            if (!path.empty())
                CameraTemplate = TemplateAt(path);
        }
    }
}

// Element and attribute names must match those in ReadFromXML. Without a camera template an empty
// path is written, which the reader skips.
void CGameComponent_DialogueTreeManager::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    auto* text = new CXmlElement(CString("TextDisplay"));
    text->setAttribute("TimePerTextCharacter", TimePerTextCharacter);
    text->setAttribute("PreResponsePause", PreResponsePause);
    text->setAttribute("EndSentencePause", EndSentencePause);
    element.addChildElement(text);
    auto* camera = new CXmlElement(CString("Camera"));
    camera->setAttribute("template",
                         CameraTemplate ? CameraTemplate->GetFileSource().GetRelativePathName(false) : CString());
    camera->setAttribute("BlendTime", BlendTime);
    element.addChildElement(camera);
    auto* ui = new CXmlElement(CString("UI"));
    ui->setAttribute("resource", (UITemplate ? UITemplate->GetFileSource() : CFile::NonExistant).GetRelativePathName(false));
    element.addChildElement(ui);
}

void CGameComponent_DialogueTreeManager::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(DialogueTreeManagerLuaFuncs);
}

// The two weights add up to 1: a dialogueWeight of 1 fades the default camera to 0, and 0 brings
// it back to 1, both over BlendTime. Does nothing without a game, a dialogue camera or a player
// viewport.
void CGameComponent_DialogueTreeManager::BlendCameras(float dialogueWeight)
{
    CPlayerCamera* camera = DialogueCamera.Get();
    CGameComponent_ViewManager* views = CGameFramework::Game.Get() ? CGameFramework::Game->ViewManager.Get() : nullptr;
    CViewport* viewport = camera && views ? views->GetPlayerViewport(0u) : nullptr;
    if (!viewport)
        return;
    CObjectComponent_Camera* dialogue = camera->GetCameraComponent();
    CObjectComponent_Camera* fallback = viewport->GetDefaultCamera();
    viewport->AddCamera(*dialogue, 0.0f);
    viewport->SetCameraWeight(*dialogue, dialogueWeight, BlendTime);
    // If the dialogue camera is itself the default, a second call would replace its weight with
    // the opposite one.
    if (fallback && fallback != dialogue)
        viewport->SetCameraWeight(*fallback, 1.0f - dialogueWeight, BlendTime);
}

void CGameComponent_DialogueTreeManager::SetDialogueTree(CResourceObject_DialogueTree* tree)
{
    CWorld* world = CGameFramework::Game.Get() ? CGameFramework::Game->GetCurrentWorld() : nullptr;
    // The camera is made for the first conversation and reused by later ones; the weak pointer
    // reads null once it is destroyed, and a new one is then made.
    if (!DialogueCamera && world)
    {
        CPlayerCamera* camera = nullptr;
        const CObjectBase* prototype = CameraTemplate ? CameraTemplate->TemplateObject.Get() : nullptr;
        // The class is checked before creating anything, so a template for another kind of object
        // is never instantiated and the plain camera below is used instead.
        if (prototype && prototype->GetClass().IsA(Class_CPlayerCamera))
            camera = dynamic_cast<CPlayerCamera*>(CameraTemplate->CreateObjectInstance(&Class_CPlayerCamera));
        if (!camera)
            camera = new CPlayerCamera(Class_CPlayerCamera.GetUniqueObjectName());
        DialogueCamera = camera;
        world->AddObject(*camera, true);
        camera->OnBeginPlay();
    }
    BlendCameras(1.0f);
    ClearStateStack();
    PushDialogueTree(tree);
}

// Starts a tree on top of the present one, whose state keeps its node for PopStateStack to return
// to. A null tree still pushes a state, but enters no node.
void CGameComponent_DialogueTreeManager::PushDialogueTree(CResourceObject_DialogueTree* tree)
{
    auto* state = new CDialogueTreeState;
    state->Tree = tree;
    StateStack.emplace_back(state);
    // Tree and script are made current before the script opens, because its functions may call
    // back into the manager.
    CurrentTree = tree;
    CurrentScript = state->Script.get();
    if (!tree)
        return;
    CDialogueTreeNode* start = tree->GetStartNode();
    if (CResourceObject_Script* source = tree->GetScriptResource())
    {
        CBasicScriptRegisterer registerer;
        CurrentScript->Open(&registerer, this, *source, "DialogueTreeScript");
        CManagedPropertyArray none;
        // OnSessionStart may name the node to begin at; an empty or unknown name leaves the tree's
        // own start node.
        const CString name = CurrentScript->CallStringFunction("OnSessionStart", none);
        // The script may have moved the conversation on; the state it started is then no longer on top.
        if (StateStack.empty() || StateStack.back().get() != state)
            return;
        if (!name.empty())
            if (CDialogueTreeNode* named = tree->FindNodeByName(name))
                start = named;
    }
    SetDialogueNode(start);
}

// Ends the top tree and resumes the one below. SetDialogueNode enters the remembered node afresh,
// so its text is revealed from the first character and its script function runs again.
void CGameComponent_DialogueTreeManager::PopStateStack()
{
    if (StateStack.empty())
        return;
    // Held until the function returns, so the ended script is destroyed only after CurrentScript
    // points elsewhere.
    std::unique_ptr<CDialogueTreeState> top = std::move(StateStack.back());
    StateStack.pop_back();
    if (!StateStack.empty())
    {
        CDialogueTreeState& below = *StateStack.back();
        CurrentTree = below.Tree.Get();
        CurrentScript = below.Script.get();
        SetDialogueNode(below.Node);
    }
    else
    {
        CurrentDialogueNode = nullptr;
        CurrentTree = nullptr;
        CurrentScript = nullptr;
    }
}

void CGameComponent_DialogueTreeManager::ClearStateStack()
{
    CurrentDialogueNode = nullptr;
    CurrentScript = nullptr;
    CurrentTree = nullptr;
    // Moved out first: a closing script must not find a half-emptied stack.
    std::vector<std::unique_ptr<CDialogueTreeState>> states;
    // The old states, and with them their scripts, are destroyed when this local goes out of
    // scope, after the members are already empty.
    states.swap(StateStack);
}

// Asks the tree's script a yes or no question about a node. With no current script the answer is
// false, which holds back a node's responses or hides a single response.
bool CGameComponent_DialogueTreeManager::CallNodeFunction(const CString& name, int nodeId)
{
    if (!CurrentScript)
        return false;
    CManagedPropertyArray args;
    args.push_back(new CProperty_Int(nodeId));
    return CurrentScript->CallBoolFunction(name.c_str(), args);
}

// Enters a node and restarts its text, pause and responses. Null ends the current tree's session
// and calls OnSessionEnd, but leaves the state on the stack; ProcessDialogueReponse pops it.
void CGameComponent_DialogueTreeManager::SetDialogueNode(CDialogueTreeNode* node)
{
    CurrentDialogueNode = node;
    // Kept in the state as well, so that a tree pushed on top can end and return to this node.
    if (!StateStack.empty())
        StateStack.back()->Node = node;
    ResponseTexts.clear();
    if (CDialogueTreeScreen* screen = DialogueScreen.Get())
        screen->SetResponses(ResponseTexts);
    if (!node)
    {
        if (CurrentScript)
        {
            CManagedPropertyArray none;
            CurrentScript->CallVoidFunction("OnSessionEnd", none);
        }
        return;
    }
    CharacterTimer = 0.0f;
    RevealedCharacters = 0;
    TextSpeed = 1.0f;
    ResponseLinks.clear();
    ResponsesShown = false;
    // A negative PreResponsePause makes the pause depend on the text, at 0.05 seconds a character:
    // 40 characters wait 2 seconds.
    ResponsePauseTimer = PreResponsePause >= 0.0f ? PreResponsePause : static_cast<float>(node->Text.length()) * 0.05f;
    // A node function returning false sets the timer negative, which stops Update from offering
    // responses; the script must then call SetDialogueNodeReady.
    if (!node->ScriptFunction.empty() && !CallNodeFunction(node->ScriptFunction, node->Id))
        ResponsePauseTimer = -1.0f;
}

// The recorded choice is followed first, so the rest of the update works on the new node. The
// script runs next, and text and responses come last. None of this needs a screen.
void CGameComponent_DialogueTreeManager::Update(float dt)
{
    if (ResponseChosen)
        ProcessDialogueReponse();
    CDialogueTreeNode* node = CurrentDialogueNode;
    if (!node)
        return;
    if (CurrentScript)
        CurrentScript->Update(dt);
    // The script may have left the node.
    if (CurrentDialogueNode != node)
        return;
    CharacterTimer -= dt;
    const unsigned int length = static_cast<unsigned int>(node->Text.length());
    // At most one character appears per update, however long dt is. The timer starts at 0, so the
    // first appears in the first update with a positive dt.
    if (RevealedCharacters < length && CharacterTimer < 0.0f)
    {
        const char next = node->Text.c_str()[RevealedCharacters];
        // The delay follows the character just revealed, so the longer pause comes after a full
        // stop. At the default 0.05 seconds, HurryText's speed of 3 cuts the wait to about 0.017.
        CharacterTimer = (next == '.' ? EndSentencePause : TimePerTextCharacter) / TextSpeed;
        ++RevealedCharacters;
    }
    if (CDialogueTreeScreen* screen = DialogueScreen.Get())
        if (CUITextWidget* text = screen->GetTextWidget())
        {
            const CString shown(node->Text.c_str(), RevealedCharacters);
            if (!(text->GetText() == shown))
                text->SetText(shown);
        }
    // The pause starts counting only when the whole text is out. A negative timer here means the
    // node's script function is holding the responses back.
    if (ResponsesShown || ResponsePauseTimer < 0.0f || RevealedCharacters < length)
        return;
    ResponsePauseTimer -= dt;
    // With a PreResponsePause of 0 the timer drops below zero at once, so the responses appear in
    // the same update as the last character.
    if (ResponsePauseTimer < 0.0f)
    {
        // Set before the call: a response's script function may enter another node, which resets
        // the flag, and setting it afterwards would mark that new node as already shown.
        ResponsesShown = true;
        AddResponses();
    }
}

// Offers the responses whose script function is absent or returns true, then the matching
// extensions. Links keep the index within the tree: if the second of three responses is refused,
// the links hold 0 and 2, and pressing the second button follows response 2.
void CGameComponent_DialogueTreeManager::AddResponses()
{
    CDialogueTreeNode* node = CurrentDialogueNode;
    if (!node)
        return;
    // By index, the count read again after each call: a response's script function may change the tree.
    for (size_t i = 0; i < node->Responses.size() && CurrentDialogueNode == node; ++i)
    {
        CDialogueTreeConnection* response = node->GetResponse(static_cast<unsigned int>(i));
        if (!response)
        {
            RQWarning(false, "CurrentDialogueNode->GetResponse(i)", SourceFile, __LINE__, "Assert! %s\n",
                      "CurrentDialogueNode->GetResponse(i)");
            continue;
        }
        // Copied before the script function runs, since that function may change the response.
        const CString text = response->Text;
        if (!response->ScriptFunction.empty() && !CallNodeFunction(response->ScriptFunction, node->Id))
            continue;
        CDialogueResponseLink link;
        link.ResponseIndex = static_cast<unsigned int>(i);
        ResponseLinks.push_back(link);
        ResponseTexts.push_back(text);
    }
    // The lists now belong to another node, so this node's extensions must not be added to them.
    if (CurrentDialogueNode != node)
        return;
    // An extension is offered where both its base tree and its node name match, and its button
    // shows the description of the extension tree.
    for (const CSmartPointer<CDialogueExtension>& extension : Extensions)
        if (extension->BaseTree.Get() == CurrentTree.Get() && extension->Name == node->Name && extension->ExtensionTree)
        {
            CDialogueResponseLink link;
            link.Extension = extension.Get();
            ResponseLinks.push_back(link);
            ResponseTexts.push_back(extension->ExtensionTree->GetDescription());
        }
    if (CDialogueTreeScreen* screen = DialogueScreen.Get())
        screen->SetResponses(ResponseTexts);
}

// Lets a script offer the responses itself, without waiting for the text or the pause; the flag
// keeps Update from offering them a second time.
void CGameComponent_DialogueTreeManager::SetDialogueNodeReady()
{
    ResponsesShown = true;
    AddResponses();
}

void CGameComponent_DialogueTreeManager::ChooseDialogueReponse(unsigned int index)
{
    ResponseChosen = true;
    ChosenResponseIndex = index;
}

// Follows the recorded choice through ResponseLinks. With no current node it goes straight to the
// end, where the stack is popped and, if nothing resumes, the dialogue is hidden.
void CGameComponent_DialogueTreeManager::ProcessDialogueReponse()
{
    // Cleared first, so a choice made by a script this runs is kept for the next update.
    ResponseChosen = false;
    if (CurrentTree && CurrentDialogueNode)
    {
        // A choice beyond the offered links is dropped and the node stays.
        if (ChosenResponseIndex >= ResponseLinks.size())
            return;
        // A copy, because entering the next node clears ResponseLinks.
        const CDialogueResponseLink link = ResponseLinks[ChosenResponseIndex];
        // The temporary smart pointer keeps the tree alive during the call, even if its script
        // unregisters the extension.
        if (CDialogueExtension* extension = link.Extension.Get())
            PushDialogueTree(CSmartPointer<CResourceObject_DialogueTree>(extension->ExtensionTree).Get());
        else
        {
            CDialogueTreeConnection* response = CurrentDialogueNode->GetResponse(link.ResponseIndex);
            if (!response)
            {
                RQWarning(false, "CurrentDialogueNode->GetResponse(actual_response_index)", SourceFile, __LINE__,
                          "Assert! %s\n", "CurrentDialogueNode->GetResponse(actual_response_index)");
                return;
            }
            // A response without a target passes null, which ends this tree's session and leads to
            // the pop below.
            SetDialogueNode(response->Target);
        }
    }
    if (!CurrentDialogueNode)
    {
        PopStateStack();
        if (!CurrentDialogueNode)
            ShowDialogueTree(false);
    }
}

// Opens or closes the screen, input mode and camera view without touching the state stack. Showing
// again reuses the existing screen; hiding releases it, so the next showing builds a new one.
void CGameComponent_DialogueTreeManager::ShowDialogueTree(bool show)
{
    CGameFramework* game = CGameFramework::Game.Get();
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (show)
    {
        if (!DialogueScreen)
        {
            CDialogueTreeScreen* screen = nullptr;
            if (UITemplate)
            {
                CObjectBase* made = UITemplate->CreateObjectInstance(&Class_CDialogueTreeScreen);
                screen = dynamic_cast<CDialogueTreeScreen*>(made);
                // A template that makes something other than a dialogue screen has its object
                // deleted, since nothing else here would keep it.
                if (made && !screen)
                    delete made;
            }
            else
                screen = new CDialogueTreeScreen(CString("DialogueScreen"), this);
            OwnedScreen = screen;
            DialogueScreen = screen;
        }
        if (CDialogueTreeScreen* screen = DialogueScreen.Get())
            if (ui)
                ui->ShowScreen(*screen, CString(), -1, false);
        if (game)
        {
            game->GetInputManager().SetUIOnly(true);
            HoldsUIOnlyInput = true;
        }
        return;
    }
    BlendCameras(0.0f);
    if (game)
    {
        game->GetInputManager().SetUIOnly(false);
        HoldsUIOnlyInput = false;
    }
    // Closed while OwnedScreen still holds it; releasing it first could leave the UI manager
    // nothing to close.
    if (CDialogueTreeScreen* screen = DialogueScreen.Get())
        if (ui)
            ui->CloseScreen(*screen);
    DialogueScreen = nullptr;
    OwnedScreen = nullptr;
}

// Takes effect the next time AddResponses runs; responses already offered do not change.
// Duplicates are not filtered, so registering the same extension twice offers it twice.
void CGameComponent_DialogueTreeManager::RegisterDialogueExtension(CResourceObject_DialogueTree* base,
                                                                   CResourceObject_DialogueTree* extension,
                                                                   const CString& nodeName)
{
    CSmartPointer<CDialogueExtension> entry(new CDialogueExtension);
    entry->BaseTree = base;
    entry->ExtensionTree = extension;
    entry->Name = nodeName;
    Extensions.push_back(entry);
}

void CGameComponent_DialogueTreeManager::UnRegisterDialogueExtension(CResourceObject_DialogueTree* base,
                                                                     CResourceObject_DialogueTree* extension,
                                                                     const CString& nodeName)
{
    // Removes the first full match only, so each registration needs its own call. Returning right
    // after the erase matters, because the iterator is no longer valid.
    for (auto it = Extensions.begin(); it != Extensions.end(); ++it)
        if ((*it)->BaseTree.Get() == base && (*it)->ExtensionTree.Get() == extension && (*it)->Name == nodeName)
        {
            Extensions.erase(it);
            return;
        }
}
