/*
 * Steps a text button through states whose texts, materials and enabled flags lie in three
 * parallel vectors. ReadFromXML fills the vectors, OnPressed and SetButtonState choose a state,
 * and OnToggle puts it on the widget. Once Update has bound the integer property, the property
 * leads: a differing value is copied into State on the next Update, and an auto-incrementing press
 * writes its new state back.
 */
#include "framework/UI/UIMultiStateButton.h"

#include "framework/core/LogOutput.h"
#include "framework/UI/UITextWidget.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIMultiStateButton, &Class_CUITextButton)

CUIWidget* CUIMultiStateButton::CloneWidget() const
{
    return new CUIMultiStateButton(*this);
}

CUIMultiStateButton::CUIMultiStateButton(const CIndexedString&) : CUITextButton(CString("text"), CString())
{
}

CUIMultiStateButton::~CUIMultiStateButton() = default;

template <class T>
T* CUIMultiStateButton::FindProperty(bool create) const
{
    if (PropertyPath.empty() || !CGameFramework::Game)
        return nullptr;
    return CGameFramework::Game->GetGameProperties().GetProperty<T>(PropertyPath, create);
}
// The template's body is in this source file, so other files can link only to the kinds
// instantiated here; the integer kind comes from its uses below.
template CProperty_Bool* CUIMultiStateButton::FindProperty<CProperty_Bool>(bool) const;

void CUIMultiStateButton::SetButtonState(int state)
{
    if (!IsValidState(state))
        return;
    State = state;
    OnToggle();
}

void CUIMultiStateButton::OnToggle()
{
    if (!IsValidState(State))
        return;
    const size_t index = static_cast<size_t>(State);
    const bool enabled = StateEnabled[index];
    if (enabled != IsEnabled())
    {
        SetEnabled(enabled);
        OnSetEnabled(enabled);
    }
    // The state's text wins over the one the enabling just set; its colour stays.
    SetText(StateTexts[index]);
    // A state without a material leaves the one set by an earlier state in place.
    if (CResourceObject_Material* material = StateMaterials[index].Get())
        SetMaterial(material);
}

void CUIMultiStateButton::OnPressed()
{
    // With three states the presses go 0, 1, 2, 0. With none the last index is -1, so State
    // becomes 0 and OnToggle ignores it.
    if (AutoIncrement)
    {
        // Compared before adding, so a huge state from the property cannot overflow.
        State = State >= static_cast<int>(GetNumStates()) - 1 ? 0 : State + 1;
        if (BoundProperty)
            BoundProperty->Set(State);
    }
    OnToggle();
}

void CUIMultiStateButton::Update(float dt)
{
    CUITextButton::Update(dt);
    if (!BoundProperty)
        BoundProperty = FindProperty<CProperty_Int>(true);
    // A value outside the list is still stored in State, but OnToggle refuses it, so the button
    // keeps its last look. With three states, a property value of 7 stays until a press wraps it
    // to 0.
    if (BoundProperty && BoundProperty->GetValue() != State)
    {
        State = BoundProperty->GetValue();
        OnToggle();
    }
}

// [SECTION] XML

void CUIMultiStateButton::ReadFromXML(const CXmlElement& element)
{
    CUITextButton::ReadFromXML(element);
    PropertyPath = element.getStringAttribute("property", CString::EmptyString);
    // Loading only looks the property up; a missing one is left for Update to make.
    BoundProperty = FindProperty<CProperty_Int>(false);
    AutoIncrement = element.getBoolAttribute("auto_increment", AutoIncrement);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("State"))
            continue;
        const int index = child->getIntAttribute("index", 0);
        if (index < 0)
            continue;
        if (index >= MaxStates)
        {
            CLogOutput::OutputString(CString("WARNING: CUIMultiStateButton '") + GetWidgetName() +
                                     CString("': state ") + CString(index) + CString(" skipped, beyond the last of ") +
                                     CString(MaxStates) + CString("\n"));
            continue;
        }
        const size_t slot = static_cast<size_t>(index);
        // The vectors grow together, since one index reads all three. Index 4 on an empty list
        // makes five slots, and those no element fills stay disabled with empty text.
        if (StateTexts.size() <= slot)
        {
            StateTexts.resize(slot + 1);
            StateMaterials.resize(slot + 1);
            StateEnabled.resize(slot + 1, false);
        }
        const CString text = child->getStringAttribute("text", StateTexts[slot]);
        StateTexts[slot] = text;
        const CString& path = child->getStringAttribute("resource", CString::EmptyString);
        // Text and enabled keep their old value when the attribute is missing; the material is
        // dropped unless a resource is named.
        StateMaterials[slot] = nullptr;
        if (!path.empty())
            StateMaterials[slot] = dynamic_cast<CResourceObject_Material*>(
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Material, false));
        StateEnabled[slot] = child->getBoolAttribute("enabled", StateEnabled[slot]);
    }
    // Only the text is applied here; material and enabled flag wait for the next OnToggle.
    if (IsValidState(State))
        SetText(StateTexts[static_cast<size_t>(State)]);
}

void CUIMultiStateButton::WriteToXML(CXmlElement& element, bool full) const
{
    CUITextButton::WriteToXML(element, full);
    element.setAttribute("property", PropertyPath);
    element.setAttribute("auto_increment", AutoIncrement);
    for (size_t i = 0; i < StateTexts.size(); ++i)
    {
        auto* state = new CXmlElement(CString("State"));
        const CResourceObject_Material* material = StateMaterials[i].Get();
        state->setAttribute("resource", material ? material->GetFileSource() : CFile::NonExistant);
        state->setAttribute("index", static_cast<int>(i));
        state->setAttribute("text", StateTexts[i]);
        state->setAttribute("enabled", static_cast<bool>(StateEnabled[i]));
        element.addChildElement(state);
    }
}
