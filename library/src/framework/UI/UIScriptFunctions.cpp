/*
 * Exposes the UI to scripts through two tables, each ended by a null pair. Operations shared by
 * both take a widget and read their own arguments from index 1; Global looks the widget up by name
 * through the UI manager, Method takes it as an object, and both then run the same body. The int
 * returned is the number of values pushed for the script, so 0 means no result, which is also how
 * a missing widget or manager is reported. Widgets made here go to a parent, a list or, failing a
 * parent, the manager's short-term keeping.
 */
#include "framework/UI/UIScriptFunctions.h"

#include "framework/UI/FullScreenImage.h"
#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIGuageWidget.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/UI/UITreeViewWidget.h"
#include "framework/UI/UIWidget.h"
#include "framework/UI/UIWidgetComponent_Rotate.h"
#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/input/GameInput.h"
#include "framework/io/XmlElement.h"

#include <memory>

// [SECTION] Finding widgets

namespace
{
// The game framework's UI manager; null without either.
CUIManager* Manager()
{
    // The game is tested before the static getter is called, and the getter's result may still be
    // null, so callers test what they get.
    return CGameFramework::Game ? CGameFramework::StaticGetUIManager() : nullptr;
}

// The widget of the name in argument 0, topmost screen first.
CUIWidget* NamedWidget(CScript* script)
{
    CUIManager* manager = Manager();
    return manager ? manager->GetWidget(script->GetStringArgument(0, false, CString::EmptyString)) : nullptr;
}

// The static_cast is sound only if the record passed as type is that of T or of a class derived
// from it, because GetObjectArgument is relied on to match the object against that record. A null
// result stays null.
template <class T>
T* ObjectArgument(CScript* script, int index, const CClass& type)
{
    return static_cast<T*>(script->GetObjectArgument(index, type, false, nullptr));
}

CUIWidget* WidgetArgument(CScript* script, int index)
{
    return ObjectArgument<CUIWidget>(script, index, Class_CUIWidget);
}

// An operation on a widget, its own arguments from index 1 on: a global names the widget in argument 0, a method is
// called on it.
typedef int (*WidgetOperation)(CScript*, CUIWidget*);

// The operation is a template argument, so each instantiation is a separate function with the
// plain one-argument signature that the tables store.
template <WidgetOperation Operation>
int Global(CScript* script)
{
    CUIWidget* widget = NamedWidget(script);
    return widget ? Operation(script, widget) : 0;
}

// Argument 0 holds the object where Global has the name, so the operation's own arguments keep the
// same indexes in both forms.
template <WidgetOperation Operation>
int Method(CScript* script)
{
    CUIWidget* widget = WidgetArgument(script, 0);
    return widget ? Operation(script, widget) : 0;
}

int Push(CScript* script, const C2DVector& value)
{
    return script->Push(value.X) + script->Push(value.Y);
}

// Reads four consecutive arguments; with first = 1 these are 1 to 4. The fourth is optional and
// becomes 0.0, not 1.0, when the script leaves it out.
CColor ColorArguments(CScript* script, int first)
{
    return CColor(script->GetFloatArgument(first, false, 0.0f), script->GetFloatArgument(first + 1, false, 0.0f),
                  script->GetFloatArgument(first + 2, false, 0.0f), script->GetFloatArgument(first + 3, true, 0.0f));
}

// [SECTION] Creating widgets

// A new widget from the template at the path under the widget name, reported when the template is missing or makes
// no widget; the caller places it.
CUIWidget* NewWidgetFromTemplate(const CString& name, const CString& path)
{
    // Held until the instance is made: the resource manager keeps nothing alive.
    const CSmartPointer<CResourceObject_ObjectTemplate> found = dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
    // Null covers both a failed load and a resource of another class, since the dynamic_cast turns
    // the latter into null.
    if (!found)
    {
        CLogOutput::OutputString(CString("Script error: CreateWidget: Failed to load widget template  '") + path +
                                 "'\n");
        return nullptr;
    }
    CObjectBase* instance = found->CreateObjectInstance(&Class_CUIWidget);
    auto* widget = dynamic_cast<CUIWidget*>(instance);
    // Reached when no instance was made or when it is not a widget. Deleting covers both, as
    // delete on null does nothing, and a foreign object would otherwise leak.
    if (!widget)
    {
        delete instance;
        CLogOutput::OutputString(CString("Script error: CreateWidget: Failed to create widget from template '") +
                                 path + "'. Bad template?\n");
        return nullptr;
    }
    // The script's name replaces the one the instance was created with, so later lookups must use
    // the name passed here.
    widget->SetWidgetName(name);
    return widget;
}

// Appends the new widget to the parent; without one the UI manager keeps it until its next update, so it must be
// added (or owned) within the frame.
int CreateWidget(CScript* script, const CString& name, const CString& path, CUIWidget* parent)
{
    CUIManager* manager = Manager();
    // Tested before anything is created, so a new widget always has a parent or the manager to go
    // to.
    if (!parent && !manager)
        return 0;
    CUIWidget* widget = NewWidgetFromTemplate(name, path);
    if (!widget)
        return 0;
    if (parent)
        parent->AddChild(widget, -1);
    else
        manager->KeepRemovedWidget(*widget);
    return script->Push(static_cast<CObjectBase*>(widget));
}

// Item widget name, template path and id (negative: the list's number of child slots) from argument 1 on.
int CreateListItem(CScript* script, CListBoxWidget* list)
{
    const CString name = script->GetStringArgument(1, false, CString::EmptyString);
    const CString path = script->GetStringArgument(2, false, CString::EmptyString);
    int id = script->GetIntArgument(3, true, -1);
    if (!list)
        return 0;
    CUIWidget* widget = NewWidgetFromTemplate(name, path);
    if (!widget)
        return 0;
    // The count is taken before the item is added: a list with three child slots gives the new
    // item id 3. An explicit id of 0 or more is used as given, with no test here for one already
    // in use.
    if (id < 0)
        id = static_cast<int>(list->GetNumChildren());
    list->AddItem(static_cast<unsigned int>(id), *widget);
    return script->Push(static_cast<CObjectBase*>(widget));
}

// [SECTION] Widget operations

int GetChildWidget(CScript* script, CUIWidget* widget)
{
    const CString name = script->GetStringArgument(1, false, CString::EmptyString);
    // The result is not tested, so a name without a match goes to Push as a null object pointer.
    return script->Push(static_cast<CObjectBase*>(widget->GetChildByName(name, true, false)));
}

int ShowWidget(CScript*, CUIWidget* widget)
{
    CUIManager* manager = Manager();
    if (!manager)
        return 0;
    // Showing also enables. The setter and its notification run as a pair and only on a real
    // change, so a widget that is already enabled gets no second notification.
    if (!widget->IsEnabled())
    {
        widget->SetEnabled(true);
        widget->OnSetEnabled(true);
    }
    widget->Show(manager->GetUISceneGraph());
    return 0;
}

int CloseWidget(CScript*, CUIWidget* widget)
{
    // RemoveOnClose is left as the widget has it; the CloseWidget method is the form that sets it.
    widget->Close();
    return 0;
}

int SetWidgetMaterial(CScript* script, CUIWidget* widget)
{
    const CString path = script->GetStringArgument(1, false, CString::EmptyString);
    // A resource that is not a material becomes null in the cast, and SetMaterial is called with
    // that null instead of being skipped.
    widget->SetMaterial(dynamic_cast<CResourceObject_Material*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Material, false)));
    return 0;
}

int SetWidgetPosition(CScript* script, CUIWidget* widget)
{
    widget->SetPosition(C2DVector(script->GetFloatArgument(1, false, 0.0f), script->GetFloatArgument(2, false, 0.0f)));
    return 0;
}

int SetWidgetExtent(CScript* script, CUIWidget* widget)
{
    widget->SetExtent(C2DVector(script->GetFloatArgument(1, false, 0.0f), script->GetFloatArgument(2, false, 0.0f)));
    return 0;
}

int GetWidgetPosition(CScript* script, CUIWidget* widget)
{
    // The flags choose between three results: the corner of the widget's bounds by default, the
    // screen-relative position in UI units, or that position in normalised render coordinates. The
    // second flag counts only when the first is true.
    const bool screenRelative = script->GetBoolArgument(1, true, false);
    const bool normalised = script->GetBoolArgument(2, true, true);
    const CUIScreen* screen = widget->GetScreen();
    // The screen is required for all three results, so a widget outside any screen yields nothing
    // even for its plain bounds.
    if (!screen)
        return 0;
    if (!screenRelative)
        return Push(script, widget->GetBounds().Min);
    const C2DVector position = widget->GetScreenRelativePosition();
    if (!normalised)
        return Push(script, position);
    // A box holding the single point lets the screen's box mapping be reused, and its Min is the
    // mapped point. On a 480 x 320 FitY screen rendered at 960 x 480, (120, 80) becomes (0.25 /
    // 1.333 + 0.125, 0.25) = (0.3125, 0.25).
    C2DBox point;
    point += position;
    return Push(script, screen->Transform2DBoundsForRendering(point).Min);
}

int GetWidgetExtent(CScript* script, CUIWidget* widget)
{
    return Push(script, widget->GetExtent());
}

int GetWidgetName(CScript* script, CUIWidget* widget)
{
    return script->Push(widget->GetWidgetName());
}

int SetWidgetText(CScript* script, CUIWidget* widget)
{
    const CString text = script->GetStringArgument(1, false, CString::EmptyString);
    // A text widget takes the text itself and a text button passes it on; any other widget is
    // silently left as it is.
    if (auto* textWidget = dynamic_cast<CUITextWidget*>(widget))
        textWidget->SetText(text);
    else if (auto* button = dynamic_cast<CUITextButton*>(widget))
        button->SetText(text);
    return 0;
}

int GetWidgetText(CScript* script, CUIWidget* widget)
{
    if (auto* textWidget = dynamic_cast<CUITextWidget*>(widget))
        return script->Push(textWidget->GetText());
    auto* button = dynamic_cast<CUITextButton*>(widget);
    // A button's text lives in its label widget, so a button without a label pushes nothing, as
    // does a widget of another class.
    const CUITextWidget* label = button ? button->GetLabel() : nullptr;
    return label ? script->Push(label->GetText()) : 0;
}

int SetWidgetColor(CScript* script, CUIWidget* widget)
{
    widget->SetColor(ColorArguments(script, 1));
    return 0;
}

int SetWidgetTextColor(CScript* script, CUIWidget* widget)
{
    const CColor color = ColorArguments(script, 1);
    // For a text widget the text colour is the widget's own colour. A button goes through
    // SetTextColor instead, which keeps this distinct from SetWidgetColor on the same button.
    if (dynamic_cast<CUITextWidget*>(widget))
        widget->SetColor(color);
    else if (auto* button = dynamic_cast<CUITextButton*>(widget))
        button->SetTextColor(color);
    return 0;
}

int SetWidgetRotation(CScript* script, CUIWidget* widget)
{
    const float angle = script->GetFloatArgument(1, false, 0.0f);
    // Rotation is held by a component, so a widget without a CUIWidgetComponent_Rotate ignores the
    // call; none is added for it.
    if (auto* rotate = static_cast<CUIWidgetComponent_Rotate*>(widget->GetComponent(Class_CUIWidgetComponent_Rotate)))
        rotate->Rotation = angle;
    return 0;
}

int SetWidgetFlipbookTime(CScript* script, CUIWidget* widget)
{
    const float time = script->GetFloatArgument(1, true, 0.0f);
    const CResourceObject_Material* material = widget->GetMaterial();
    // Only the texture at (0, 0) of the material is tried. The time is stored in that texture
    // instance, not in the widget, so whatever else uses the same instance is affected too.
    auto* flipbook =
        material ? dynamic_cast<CResourceObject_FlipbookTextureInstance*>(material->GetTexture(0, 0)) : nullptr;
    if (flipbook)
    {
        flipbook->SetTime(time);
        CLogOutput::Printf("Setting flipbook to time %f\n", static_cast<double>(time));
    }
    return 0;
}

int ClearListBox(CScript*, CUIWidget* widget)
{
    if (auto* list = dynamic_cast<CListBoxWidget*>(widget))
        list->ClearItems();
    return 0;
}

int CreateListBoxItem(CScript* script, CUIWidget* widget)
{
    // The cast gives null for a widget that is no list box, which CreateListItem turns into a
    // result of 0.
    return CreateListItem(script, dynamic_cast<CListBoxWidget*>(widget));
}

// [SECTION] Globals

int luaUIGetWidget(CScript* script)
{
    // Serves both tables, as UIGetWidget and as GetChildWidget. Even the global form takes the
    // parent as an object in argument 0, not by name as the Global wrappers do.
    if (!Manager())
        return 0;
    CUIWidget* widget = WidgetArgument(script, 0);
    return widget ? GetChildWidget(script, widget) : 0;
}

int luaUICreateWidget(CScript* script)
{
    CUIManager* manager = Manager();
    if (!manager)
        return 0;
    const CString name = script->GetStringArgument(0, false, CString::EmptyString);
    const CString path = script->GetStringArgument(1, false, CString::EmptyString);
    const CString parentName = script->GetStringArgument(2, true, CString::EmptyString);
    // A parent name that matches nothing is treated like no parent: the widget is still created
    // and the manager keeps it for the moment.
    CUIWidget* parent = parentName.empty() ? nullptr : manager->GetWidget(parentName);
    return CreateWidget(script, name, path, parent);
}

int luaUIShowScreen(CScript* script)
{
    CUIManager* manager = Manager();
    if (!manager)
        return 0;
    const CString path = script->GetStringArgument(0, false, CString::EmptyString);
    // The tag defaults to the path, so showing one template twice without a tag replaces the first
    // screen with the second. An explicitly empty tag skips the replacement.
    const CString tag = script->GetStringArgument(1, true, path);
    const CString transitionName = script->GetStringArgument(2, true, CString::EmptyString);
    const CIndexedString transition =
        transitionName.empty() ? CIndexedString() : CIndexedString(transitionName, CIndexedString::NoNumber);

    CUIScreen* screen = nullptr;
    {
        // The inner block limits how long the template is held: the reference is dropped once the
        // screen exists, before the old screen is closed.
        const CSmartPointer<CResourceObject_ObjectTemplate> found = dynamic_cast<CResourceObject_ObjectTemplate*>(
            CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
        screen = CUIManager::NewScreenFromTemplate(found.Get(), Class_CUIScreen);
    }
    // The new screen is made before the old one is touched, so a bad template leaves the current
    // screen showing.
    if (!screen)
        return 0;
    if (!tag.empty())
        if (CUIScreen* old = manager->GetScreen(tag))
        {
            // Both screens get the same transition, and it must be set before the close starts.
            // Without a transition name this overwrites the old screen's value with an empty one.
            old->TransitionType = transition;
            manager->CloseScreen(*old);
        }
    screen->TransitionType = transition;
    manager->ShowScreen(*screen, tag, -1, false);
    return script->Push(static_cast<CObjectBase*>(screen));
}

int luaUIGetScreenResolution(CScript* script)
{
    script->GetStringArgument(0, true, CString::EmptyString);
    C2DVector size;
    // The size is filled in through the reference and is pushed only when the call reports
    // success.
    if (!Manager() || !CUIManager::GetWindowSize(size))
        return 0;
    return Push(script, size);
}

int luaUICreateListBoxItem(CScript* script)
{
    return Global<CreateListBoxItem>(script);
}

int luaSetButtonPressOnTouchDown(CScript* script)
{
    const bool pressOnDown = script->GetBoolArgument(0, false, false);
    // The setting is static and so shared across the UI, not tied to one button or screen. Without
    // a manager the argument is read and then ignored.
    if (Manager())
        CUIManager::ButtonPressOnTouchDown = pressOnDown;
    return 0;
}

// [SECTION] Methods

int luaSetWidgetShaderVariable(CScript* script)
{
    CUIWidget* widget = WidgetArgument(script, 0);
    const CString name = script->GetStringArgument(1, true, CString::EmptyString);
    // Components the script leaves out become 0, so a call with a single number sets the other
    // three to 0 as well.
    const C4DVector value(script->GetFloatArgument(2, true, 0.0f), script->GetFloatArgument(3, true, 0.0f),
                          script->GetFloatArgument(4, true, 0.0f), script->GetFloatArgument(5, true, 0.0f));
    // The variable is stored on the widget's primitive list; a widget that has none at this moment
    // ignores the call, and the value is not remembered for later.
    if (CGraphicsObject_PrimitiveListBase* list = widget ? widget->GetPrimitiveList() : nullptr)
        list->SetShaderVariable(CIndexedString(name, CIndexedString::NoNumber), value);
    return 0;
}

int luaSetListBoxItemUserData(CScript* script)
{
    auto* list = ObjectArgument<CListBoxWidget>(script, 0, Class_CListBoxWidget);
    // The id is cast to unsigned further down, so a negative one wraps to a very large id, -1
    // becoming 4294967295 with 32-bit integers.
    const int id = script->GetIntArgument(1, false, 0);
    // Owned from the start, so the property is freed on return when the list is missing or has no
    // such item.
    std::unique_ptr<CProperty> value(script->GetArgumentAsProperty(2));
    // The list takes the value over only for an item it has.
    if (list && list->GetItemIndexFromID(static_cast<unsigned int>(id)) >= 0)
        list->SetItemUserData(static_cast<unsigned int>(id), value.release());
    return 0;
}

int luaGetListBoxItemUserData(CScript* script)
{
    auto* list = ObjectArgument<CListBoxWidget>(script, 0, Class_CListBoxWidget);
    const int id = script->GetIntArgument(1, false, 0);
    const CProperty* value = list ? list->GetItemUserData(static_cast<unsigned int>(id)) : nullptr;
    // Nothing is pushed when the list is missing or no data is found, so the script gets no value
    // instead of a null object.
    return value ? script->Push(*value) : 0;
}

int luaCreateListBoxItem(CScript* script)
{
    // Uses the same argument positions as UICreateListBoxItem; only argument 0 differs, a list
    // object here and a widget name there.
    return CreateListItem(script, ObjectArgument<CListBoxWidget>(script, 0, Class_CListBoxWidget));
}

int luaCreateChildWidget(CScript* script)
{
    CUIWidget* parent = WidgetArgument(script, 0);
    const CString name = script->GetStringArgument(1, false, CString::EmptyString);
    const CString path = script->GetStringArgument(2, false, CString::EmptyString);
    // A null parent is passed on, so the widget is then created without one and has to be added
    // elsewhere within the frame.
    return CreateWidget(script, name, path, parent);
}

// True when the widget is the ancestor or lies below it.
bool IsWithin(const CUIWidget* widget, const CUIWidget& ancestor)
{
    // Climbs from the widget to the root and tests the widget itself first, so a widget counts as
    // within itself. A null start returns false.
    for (; widget; widget = widget->GetParent())
        if (widget == &ancestor)
            return true;
    return false;
}

int luaAddWidget(CScript* script)
{
    CUIWidget* parent = WidgetArgument(script, 0);
    CUIWidget* child = WidgetArgument(script, 1);
    // A widget under itself or under one of its own children would own itself.
    if (!parent || !child || IsWithin(parent, *child))
        return 0;
    // Detached before it is attached, so the child never sits under two parents. Adding it again
    // to the parent it already has moves it to the end. A widget fresh from UICreateWidget without
    // a parent skips this step.
    if (CUIWidget* old = child->GetParent())
        old->RemoveChild(*child, true);
    parent->AddChild(child, -1);
    return 0;
}

int luaRemoveWidgetFromParent(CScript* script)
{
    CUIWidget* widget = WidgetArgument(script, 0);
    CUIWidget* parent = widget ? widget->GetParent() : nullptr;
    // A widget without a parent is left entirely alone and is not even closed.
    if (!parent)
        return 0;
    // The parent was fetched beforehand, and the close starts while the widget is still in the
    // tree.
    widget->Close();
    parent->RemoveChild(*widget, false);
    return 0;
}

int luaClearListBox(CScript* script)
{
    if (auto* list = ObjectArgument<CListBoxWidget>(script, 0, Class_CListBoxWidget))
        list->ClearItems();
    return 0;
}

int luaHighlightListBoxItem(CScript* script)
{
    auto* list = ObjectArgument<CListBoxWidget>(script, 0, Class_CListBoxWidget);
    const int id = script->GetIntArgument(1, false, 0);
    // Highlighting is the default; the script passes false to take it off again.
    const bool on = script->GetBoolArgument(2, true, true);
    if (list)
        list->HighLightItemByID(static_cast<unsigned int>(id), on);
    return 0;
}

int luaCloseWidget(CScript* script)
{
    CUIWidget* widget = WidgetArgument(script, 0);
    const bool removeOnClose = script->GetBoolArgument(1, true, false);
    if (!widget)
        return 0;
    // Written on every call and before the close, so the flag is in place when closing begins.
    // Leaving the argument out stores false over a true set earlier.
    widget->RemoveOnClose = removeOnClose;
    widget->Close();
    return 0;
}

int luaEnableWidget(CScript* script)
{
    CUIWidget* widget = WidgetArgument(script, 0);
    const bool enabled = script->GetBoolArgument(1, true, true);
    // A call that would change nothing returns early, so OnSetEnabled runs only when the state
    // really changes.
    if (!widget || widget->IsEnabled() == enabled)
        return 0;
    widget->SetEnabled(enabled);
    widget->OnSetEnabled(enabled);
    return 0;
}

int luaSetWidgetButtonShortcut(CScript* script)
{
    auto* screen = ObjectArgument<CUIScreen>(script, 0, Class_CUIScreen);
    const CString control = script->GetStringArgument(1, false, CString::EmptyString);
    CUIWidget* widget = WidgetArgument(script, 2);
    // SetButtonShortcut accepts null, but a script cannot use that to blank an entry, since a
    // missing widget ends the call here. An entry set this way is lost at the screen's next Show.
    if (!screen || !widget)
        return 0;
    // Control names compare exactly.
    const int index = CGameInput::InputManager.GetControlMap().GetControlIndex(control);
    if (index >= 0)
        screen->SetButtonShortcut(static_cast<EGameInputControl>(index), widget);
    return 0;
}

CUIWidgetComponent_Script* ScriptComponentOf(CUIWidget* widget)
{
    // Accepts a null widget, so a caller can pass an unchecked argument. The cast relies on
    // GetComponent returning a component of the class asked for.
    return widget ? static_cast<CUIWidgetComponent_Script*>(widget->GetComponent(Class_CUIWidgetComponent_Script))
                  : nullptr;
}

// The widget's script starts or stops hearing the other widget's UI events.
template <void (CUIWidgetComponent_Script::*Change)(CUIWidget*)>
int ListenForWidgetEvents(CScript* script)
{
    // Argument 0 is the listener and must carry a script component; argument 1 is the widget
    // listened to. The member function is a template argument, so registering and unregistering
    // share this body and its checks.
    CUIWidgetComponent_Script* component = ScriptComponentOf(WidgetArgument(script, 0));
    CUIWidget* other = WidgetArgument(script, 1);
    if (component && other)
        (component->*Change)(other);
    return 0;
}

int luaTransformScreenToUI(CScript* script)
{
    auto* screen = ObjectArgument<CUIScreen>(script, 0, Class_CUIScreen);
    const C2DVector point(script->GetFloatArgument(1, false, 0.0f), script->GetFloatArgument(2, false, 0.0f));
    // Undoes the normalised form of GetWidgetPosition: with the 960 x 480 example there, (0.3125,
    // 0.25) gives (0.1875 * 1.333 * 480, 0.25 * 320) = (120, 80).
    return screen ? Push(script, screen->TransformPointToUICordinates(point)) : 0;
}

int luaGetWidgetAtPosition(CScript* script)
{
    CUIWidget* widget = WidgetArgument(script, 0);
    const C2DVector point(script->GetFloatArgument(1, false, 0.0f), script->GetFloatArgument(2, false, 0.0f));
    CUIWidget* hit = widget ? widget->GetWidgetAtPosition(point, true) : nullptr;
    // A miss pushes nothing, unlike GetChildWidget, which pushes its result even when it is null.
    return hit ? script->Push(static_cast<CObjectBase*>(hit)) : 0;
}

int luaInitTreeViewFromXML(CScript* script)
{
    auto* tree = ObjectArgument<CUITreeViewWidget>(script, 0, Class_CUITreeViewWidget);
    CObjectBase* object = script->GetObjectArgument(1, Class_CObjectBase, false, nullptr);
    if (!tree || !object)
        return 0;
    // The tree is filled from an XML form of the object, made for this call and destroyed on
    // return. Later changes to the object do not reach the tree through it.
    const std::unique_ptr<CXmlElement> element(object->CreateObjectXMLElement(object->GetName().GetString(), true));
    if (element)
        tree->InitFromXML(*element);
    return 0;
}

int luaGetAllChildWidgets(CScript* script)
{
    CUIWidget* widget = WidgetArgument(script, 0);
    if (!widget)
        return 0;
    // A stack too small for every slot takes what fits: the count says how many went.
    int pushed = 0;
    for (unsigned int i = 0; i < widget->GetNumChildren(); ++i)
    {
        const int one = script->Push(static_cast<CObjectBase*>(widget->GetChild(i)));
        // Stopping at the first failed push keeps the results in slot order without a gap: with
        // five children and room for three, the script gets slots 0 to 2 and the count 3.
        if (one == 0)
            break;
        pushed += one;
    }
    return pushed;
}

int luaSetSliderValue(CScript* script)
{
    auto* gauge = ObjectArgument<CUIGuageWidget>(script, 0, Class_CUIGuageWidget);
    const float value = script->GetFloatArgument(1, false, 0.0f);
    const float maximum = script->GetFloatArgument(2, true, -1.0f);
    if (!gauge)
        return 0;
    // The maximum goes in before the value, so the value is applied under the new limit. The
    // default of -1 keeps the present maximum, while 0 is passed on as a real one.
    if (maximum >= 0.0f)
        gauge->SetSliderMaxValue(maximum);
    gauge->SetSliderValue(value);
    return 0;
}
} // namespace

// [SECTION] Tables

ScriptFuncInfo const UILuaFunctions[] = {
    {luaFullScreenImage_Begin, "FullScreenImage_Begin"},
    {luaFullScreenImage_End, "FullScreenImage_End"},
    {luaFullScreenImage_Clear, "FullScreenImage_Clear"},
    {luaFullScreenImage_Show2DScene, "FullScreenImage_Show2DScene"},
    {luaFullScreenImage_Fade, "FullScreenImage_Fade"},
    {luaFullScreenImage_SetFont, "FullScreenImage_SetFont"},
    {luaFullScreenImage_SetFontSize, "FullScreenImage_SetFontSize"},
    {luaFullScreenImage_DrawText, "FullScreenImage_DrawText"},
    {luaFullScreenImage_DrawCircle, "FullScreenImage_DrawCircle"},
    {luaFullScreenImage_DrawRectangle, "FullScreenImage_DrawRectangle"},
    {luaFullScreenImage_SetFillColor, "FullScreenImage_SetFillColor"},
    {luaFullScreenImage_SetLineColor, "FullScreenImage_SetLineColor"},
    {luaFullScreenImage_SetLineThickness, "FullScreenImage_SetLineThickness"},
    {luaUIGetWidget, "UIGetWidget"},
    {luaUICreateWidget, "UICreateWidget"},
    {Global<ShowWidget>, "UIShowWidget"},
    {luaUIShowScreen, "UIShowScreen"},
    {Global<CloseWidget>, "UICloseWidget"},
    {Global<SetWidgetMaterial>, "UISetWidgetMaterial"},
    {Global<SetWidgetPosition>, "UISetWidgetPosition"},
    {Global<SetWidgetExtent>, "UISetWidgetExtent"},
    {Global<GetWidgetPosition>, "UIGetWidgetPosition"},
    {Global<GetWidgetExtent>, "UIGetWidgetExtent"},
    {Global<SetWidgetText>, "UISetWidgetText"},
    {Global<GetWidgetText>, "UIGetWidgetText"},
    {Global<SetWidgetColor>, "UISetWidgetColor"},
    {Global<SetWidgetTextColor>, "UISetWidgetTextColor"},
    {Global<SetWidgetRotation>, "UISetWidgetRotation"},
    {Global<SetWidgetFlipbookTime>, "UISetWidgetFlipbookTime"},
    {luaUIGetScreenResolution, "UIGetScreenResolution"},
    {Global<ClearListBox>, "UIClearListBox"},
    {luaUICreateListBoxItem, "UICreateListBoxItem"},
    {luaSetButtonPressOnTouchDown, "SetButtonPressOnTouchDown"},
    {nullptr, nullptr},
};

// Every entry expects its object in argument 0. New entries belong above the null pair, which
// marks the end because the table carries no count.
ScriptFuncInfo const UILuaMethods[] = {
    {luaUIGetWidget, "GetChildWidget"},
    {luaSetWidgetShaderVariable, "SetWidgetShaderVariable"},
    {luaSetListBoxItemUserData, "SetListBoxItemUserData"},
    {luaGetListBoxItemUserData, "GetListBoxItemUserData"},
    {luaCreateListBoxItem, "CreateListBoxItem"},
    {luaCreateChildWidget, "CreateChildWidget"},
    {luaAddWidget, "AddWidget"},
    {luaRemoveWidgetFromParent, "RemoveWidgetFromParent"},
    {luaClearListBox, "ClearListBox"},
    {luaHighlightListBoxItem, "HighlightListBoxItem"},
    {Method<SetWidgetMaterial>, "SetWidgetMaterial"},
    {Method<SetWidgetPosition>, "SetWidgetPosition"},
    {Method<SetWidgetRotation>, "SetWidgetRotation"},
    {Method<SetWidgetExtent>, "SetWidgetExtent"},
    {Method<GetWidgetPosition>, "GetWidgetPosition"},
    {Method<GetWidgetExtent>, "GetWidgetExtent"},
    {Method<GetWidgetName>, "GetWidgetName"},
    {Method<SetWidgetColor>, "SetWidgetColor"},
    {Method<SetWidgetText>, "SetWidgetText"},
    {Method<ShowWidget>, "ShowWidget"},
    {luaCloseWidget, "CloseWidget"},
    {luaEnableWidget, "EnableWidget"},
    {luaSetWidgetButtonShortcut, "SetWidgetButtonShortcut"},
    {ListenForWidgetEvents<&CUIWidgetComponent_Script::RegisterListenForUIEvents>, "RegisterListenForWidgetEvents"},
    {ListenForWidgetEvents<&CUIWidgetComponent_Script::UnregisterListenForUIEvents>, "UnregisterListenForWidgetEvents"},
    {luaTransformScreenToUI, "TransformScreenToUI"},
    {luaGetWidgetAtPosition, "GetWidgetAtPosition"},
    {luaInitTreeViewFromXML, "InitTreeViewFromXML"},
    {luaGetAllChildWidgets, "GetAllChildWidgets"},
    {luaSetSliderValue, "SetSliderValue"},
    {nullptr, nullptr},
};
