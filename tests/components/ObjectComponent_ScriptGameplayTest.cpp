// The gameplay methods of script objects, each driven through a Lua script against the gameplay components.

#include "framework/components/ObjectComponent_Script.h"

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/UI/UIDefaultOkCancelBox.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UITextWidget.h"
#include "framework/UI/UIWidget.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Followers.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_LightSource.h"
#include "framework/components/ObjectComponent_MessageTrigger.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/Message_Activate.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/WorldObject.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The script-object methods only, as every Lua state of the game gets them.
class CMethodsRegisterer : public ScriptRegisterer
{
public:
    void RegisterFunctions(void*, CScript* script) const override
    {
        // Neither the context pointer nor any global is used, so a test script sees just these
        // methods and what the test puts in with SetGlobal.
        CObjectComponent_Script::RegisterScriptFunctions(script);
    }
    void RegisterGlobals(void*, CScript*) const override {}
};

// Run(code) runs a chunk and returns its results as one text: values joined by ",", an engine object shown as the
// name of the global that holds it.
const char ScriptText[] = "function Show(v)\n"
                          "  if type(v) == 'userdata' then\n"
                          "    for k, g in pairs(_G) do if type(g) == 'userdata' and g == v then return k end end\n"
                          "    return '?'\n"
                          "  end\n"
                          "  return tostring(v)\n"
                          "end\n"
                          "function Join(...)\n"
                          "  local t = {}\n"
                          "  for i = 1, select('#', ...) do t[#t + 1] = Show((select(i, ...))) end\n"
                          "  return table.concat(t, ',')\n"
                          "end\n"
                          "function Run(code) return Join(assert(loadstring(code))()) end\n";

// Stands in for the player's message box: the text is kept in Boxes and no user interface has to
// be loaded. The last test of the file uses the real component instead.
class CRecordingInformation : public CGameComponent_PlayerInformationSystem
{
public:
    CRecordingInformation() : CGameComponent_PlayerInformationSystem(CIndexedString("Info", CIndexedString::NoNumber))
    {
    }
    void ShowPlayerOkBox(const CString& text) override { Boxes.push_back(text.c_str()); }
    std::vector<std::string> Boxes;
};

class CRecordingReceiver : public CObjectComponentBase
{
public:
    CRecordingReceiver() : CObjectComponentBase(CIndexedString("Receiver", CIndexedString::NoNumber)) {}
    bool HandleMessage(const CMessageBase& message) override
    {
        // Keeps the class name of the message, not its own name, so tests count the arrivals
        // rather than tell them apart.
        Received.push_back(message.GetClass().GetName().c_str());
        return true;
    }
    std::vector<std::string> Received;
};

// An interaction that notes who used it. Its description depends on whether an interactor is
// given, which lets a script test see if the optional argument got through.
class CTestInteraction : public CObjectComponent_PlayerInteraction
{
public:
    // The name carries a number, yet the scripts expect plain "Open" as the first value of
    // GetInteractionInfo.
    explicit CTestInteraction(const char* name) : CObjectComponent_PlayerInteraction(CIndexedString(name, 4)) {}
    void DoInteraction(CWorldObjectBase* interactor) override { Interactors.push_back(interactor); }
    CString GetInteractionDescription(CWorldObjectBase* interactor) const override
    {
        return interactor ? CString("Open for ") + interactor->GetName().GetString() : CString("Open");
    }
    std::vector<CWorldObjectBase*> Interactors;
};

// An animation player that plays nothing: it writes down what it was asked and keeps the
// registered listeners, so a test can report the end of a sequence itself by calling one of them.
class CTestAnimationPlayer : public CObjectComponentBase, public CInterface_SimpleAnimationPlayer
{
public:
    CTestAnimationPlayer() : CObjectComponentBase(CIndexedString("Player", CIndexedString::NoNumber)) {}
    // Refuses and records nothing, so an entry in Played proves that the action went through the
    // variation call below.
    bool PlayAnimSequence(const CString&, bool, float, float) override { return false; }
    bool PlayAnimSequenceVariation(const CString& name, bool flag, float blend, float offset) override
    {
        char text[128];
        snprintf(text, sizeof(text), "%s %d %.2f %.2f", name.c_str(), flag ? 1 : 0, blend, offset);
        Played.push_back(text);
        // "Wave" is the one animation that can be played. Any other name is recorded but refused,
        // which gives tests the failing case.
        return name == "Wave";
    }
    void RegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override
    {
        Listeners.push_back(&listener);
    }
    void UnRegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override
    {
        // Removes each entry for this listener. After an erase the next entry moves into the same
        // place, so the index steps back before the loop adds one. At index 0 it wraps round to
        // the largest value and the addition brings it back to 0, which is well defined for an
        // unsigned type.
        for (size_t i = 0; i < Listeners.size(); ++i)
            if (Listeners[i] == &listener)
                Listeners.erase(Listeners.begin() + static_cast<long>(i--));
    }
    void SetPlaybackProperty(const CString& name, const CProperty& value) override
    {
        // Written as name=type:value, so a test can tell the integer 3 from a float or a string
        // with the same digits.
        Parameters.push_back(std::string(name.c_str()) + "=" + value.GetTypeName().c_str() + ":" +
                             value.ToString().c_str());
    }
    std::vector<std::string> Played;
    std::vector<std::string> Parameters;
    std::vector<CAnimationSequenceEventListener*> Listeners;
};

class CTestShape : public CObjectComponent_GraphicShape
{
public:
    CTestShape() : CObjectComponent_GraphicShape(CIndexedString("Shape", CIndexedString::NoNumber)) {}
    // Records the call instead of passing it to a drawable. %g drops trailing zeros, so four
    // floats and the index read like "Glow 1 2 0 0 0".
    void SetShaderVariable(const CIndexedString& name, const C4DVector& value, unsigned int index) override
    {
        char text[128];
        snprintf(text, sizeof(text), "%s %g %g %g %g %u", name.GetString().c_str(), value.X, value.Y, value.Z,
                 value.W, index);
        Set.push_back(text);
    }
    std::vector<std::string> Set;
};

// Runs small pieces of Lua against real components. Object() makes a world object and a Lua global
// of the same name, Attach() gives it components, and Run() hands the code to the script's Run
// function, which turns the results into one text. A test compares that text and the captured log,
// and then looks at the components directly. Objects keeps creation order, so tests refer back to
// earlier ones by index.
class ScriptGameplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The framework is created before the script is opened or an object made, and TearDown
        // deletes it last.
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Resource.reset(new CResourceObject_Script("gameplay.lua"));
        // One less than the array size leaves out the terminating zero, which is not part of the
        // Lua source.
        Resource->SetText(const_cast<char*>(ScriptText), sizeof(ScriptText) - 1, false);
        CMethodsRegisterer registerer;
        ASSERT_TRUE(Script.Open(&registerer, nullptr, *Resource, "gameplay.lua"));
    }
    void TearDown() override
    {
        // The fixture's references to the objects go while the framework still exists. The other
        // way round, their components would be released after it.
        Objects.clear();
        CaptureStdoutOf([&] { delete Game; });
    }

    // A new world object, reachable from the script as the global of its name.
    CWorldObject& Object(const char* name)
    {
        // The object is kept alive by Objects, and its name doubles as the Lua global. Show()
        // finds the global again by its value, which is how an object returned by a script turns
        // into a readable name such as "Target".
        Objects.emplace_back(new CWorldObject(CIndexedString(name, CIndexedString::NoNumber)));
        Script.SetGlobal(name, Objects.back().Get());
        return *Objects.back().Get();
    }

    template <class T>
    T& Attach(CWorldObject& object, T* component)
    {
        // The component is handed to the object, and the returned reference is good for as long as
        // the object keeps it.
        object.AddObjectComponent(*component, true);
        return *component;
    }

    template <class T>
    T& Attach(CWorldObject& object, const char* name)
    {
        return Attach(object, new T(CIndexedString(name, CIndexedString::NoNumber)));
    }

    // The chunk's results; whatever it logged goes to Log.
    std::string Run(const std::string& code)
    {
        std::string result;
        // Log is replaced on each call, so a check of Log concerns the latest Run alone. A test
        // that needs the log of an earlier call has to look at it before running more code.
        Log = CaptureStdoutOf([&] {
            CManagedPropertyArray args;
            args.AddString(code.c_str());
            // The results arrive already joined by commas. No result gives an empty text, while a
            // returned nil would read "nil", so the two can be told apart.
            result = Script.CallStringFunction("Run", args).c_str();
        });
        return result;
    }

    // Declared first and therefore destroyed last: the temporary folder is still there while the
    // script and the objects go.
    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    std::unique_ptr<CResourceObject_Script> Resource;
    CScript Script;
    std::vector<CSmartPointer<CWorldObject>> Objects;
    std::string Log;
};

CObjectComponent_InventoryItem& MakeItem(CWorldObject& object, const char* inventoryName, const char* slot = "")
{
    auto* item = new CObjectComponent_InventoryItem(CIndexedString("Item", CIndexedString::NoNumber));
    item->InventoryName = inventoryName;
    item->Description = CString("A ") + inventoryName;
    item->EquipSlot = CIndexedString(slot, CIndexedString::NoNumber);
    // An item without a slot name cannot be equipped, so the default argument makes a plain item
    // such as a key.
    item->Equipable = slot[0] != '\0';
    object.AddObjectComponent(*item, true);
    return *item;
}

class CIdleEvaluator : public CAIGoalEvaluatorBase
{
public:
    using CAIGoalEvaluatorBase::CAIGoalEvaluatorBase;
    // Produces no goal: the tests need evaluators just as places whose enabled flag can be read.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& /*brain*/) override { return nullptr; }
};

template <class T>
const T& Value(const CObjectComponent_AIBrain& brain, const char* name)
{
    // The cast is not checked, so the name must exist on the brain and T must be the type it was
    // given in the setup. A missing name would dereference null.
    return *static_cast<const T*>(brain.GetProperties().GetProperty(CIndexedString(name, CIndexedString::NoNumber)));
}
} // namespace

TEST_F(ScriptGameplayTest, AIProperties_ChooseTheBrainByTheLastArgument)
{
    CWorldObject& guard = Object("Guard");
    Object("Target");
    auto& legs = Attach<CObjectComponent_AIBrain>(guard, "Legs");
    auto& head = Attach<CObjectComponent_AIBrain>(guard, "Head");
    // Both brains get the same six properties with the same values. A difference afterwards shows
    // which brain a call reached.
    for (CObjectComponent_AIBrain* brain : {&legs, &head})
    {
        auto set = [brain](const char* name, const CProperty& value) {
            brain->GetProperties().SetProperty(CIndexedString(name, CIndexedString::NoNumber), &value);
        };
        set("Speed", CProperty_Float(1.0f));
        set("Alert", CProperty_Bool(false));
        set("Mood", CProperty_String("calm"));
        set("Count", CProperty_Int(0));
        set("Goal", CProperty_Vector());
        set("Enemy", CProperty_ObjectReference());
    }

    // The cases run in order on the same two brains. The expected log is exact: empty for a call
    // that is accepted or quietly ignored, one line for a brain name that is not known.
    struct Case
    {
        const char* Code;
        const char* Log;
    } const cases[] = {
        {"Guard:SetAIProperty('Speed', 3.5, 'Head')", ""},
        {"Guard:SetAIProperty('Speed', 2, '')", ""},
        {"Guard:SetAIProperty('Mood', 'angry', 'Head')", ""},
        {"Guard:SetAIProperty('Count', 7, 'Legs')", ""},
        {"Guard:SetAIProperty('Goal', 1, 2, 3, 'Legs')", ""},
        {"Guard:SetAIProperty('Enemy', Target, 'Head')", ""},
        // Three arguments: the value is the brain name. A bool names no brain, so the first one is meant.
        {"Guard:SetAIProperty('Alert', true)", ""},
        {"Guard:SetAIProperty('Count', 9)", "Can't set ai property 'Count' on unrecognised brain: 9\n"},
        {"Guard:SetAIProperty('Speed', 4, 'Tail')", "Can't set ai property 'Speed' on unrecognised brain: Tail\n"},
        // A property the brain lacks is never created.
        {"Guard:SetAIProperty('Missing', 1, 'Legs')", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.Code), "") << c.Code;
        EXPECT_EQ(Log, c.Log) << c.Code;
    }
    // An empty brain name means the first brain, so Legs has 2 and Head has 3.5. The later call
    // for "Tail" changed neither.
    EXPECT_FLOAT_EQ(Value<CProperty_Float>(legs, "Speed").GetValue(), 2.0f);
    EXPECT_FLOAT_EQ(Value<CProperty_Float>(head, "Speed").GetValue(), 3.5f);
    EXPECT_EQ(Value<CProperty_String>(head, "Mood").GetValue(), CString("angry"));
    // Still 7: in the call with 9 that number was taken as a brain name, so nothing was written.
    EXPECT_EQ(Value<CProperty_Int>(legs, "Count").GetValue(), 7);
    // A bool in last place cannot be a brain name, so the call without one reached the first brain
    // and left Head alone.
    EXPECT_TRUE(Value<CProperty_Bool>(legs, "Alert").GetValue());
    EXPECT_FALSE(Value<CProperty_Bool>(head, "Alert").GetValue());
    EXPECT_EQ(Value<CProperty_ObjectReference>(head, "Enemy").GetObject(), Objects[1].Get());
    EXPECT_EQ(legs.GetProperties().GetProperty(CIndexedString("Missing", CIndexedString::NoNumber)), nullptr);
    EXPECT_FALSE(legs.GetProperties().HasProperty(CIndexedString("Missing", CIndexedString::NoNumber)));

    // A vector comes back as three separate values, which Run joins with commas. No brain is
    // named, so it is read from Legs.
    EXPECT_EQ(Run("return Guard:GetAIProperty('Goal')"), "1,2,3");
    EXPECT_EQ(Run("return Guard:GetAIProperty('Enemy', 'Head')"), "Target");
    EXPECT_EQ(Run("return Guard:GetAIProperty('Missing')"), "");
    EXPECT_EQ(Run("return Guard:GetAIProperty('Speed', 'Tail')"), "");
    // A missing property is answered with nothing, while an unknown brain is also logged. This is
    // the log of the "Tail" call just above.
    EXPECT_EQ(Log, "Can't get ai property 'Speed' on unrecognised brain: Tail\n");

    // Three arguments reach the first brain; a name in fourth place picks the brain.
    for (CObjectComponent_AIBrain* brain : {&legs, &head})
        for (int index = 0; index < 3; ++index)
            brain->SetEvaluator(index, new CIdleEvaluator(Class_CObjectBase.GetUniqueObjectName()));
    // The object before the colon counts as the first argument, so this call has three and goes to
    // the first brain.
    Run("Guard:EnableAIEvaluator(2, false)");
    Run("Guard:EnableAIEvaluator(1, false, 'Head')");
    EXPECT_EQ(Log, "");
    // One evaluator is off in each brain and the same index is still on in the other, so a call
    // that reached the wrong brain or both would fail here.
    EXPECT_FALSE(legs.IsEvaluatorEnabled(2));
    EXPECT_TRUE(legs.IsEvaluatorEnabled(1));
    EXPECT_FALSE(head.IsEvaluatorEnabled(1));
    EXPECT_TRUE(head.IsEvaluatorEnabled(2));
}

TEST_F(ScriptGameplayTest, Trigger_FiresTheFirstOrTheNamedMessageTrigger)
{
    CWorldObject& lever = Object("Lever");
    CWorldObject& door = Object("Door");
    // The receiver sits on the door, the target of all three messages, so its count covers both
    // triggers.
    auto& receiver = Attach(door, new CRecordingReceiver);
    auto& first = Attach<CObjectComponent_MessageTrigger>(lever, "First");
    auto& second = Attach<CObjectComponent_MessageTrigger>(lever, "Second");
    Attach<CObjectComponent_Health>(lever, "NotATrigger");
    // Every message is of the same class and goes to the door; the given name only keeps them
    // apart as objects.
    auto addTarget = [&door](CObjectComponent_MessageTrigger& trigger, const char* name) {
        CObjectComponent_MessageTrigger::CTriggerTarget target;
        target.Target = &door;
        target.Message = new CMessage_Activate(CIndexedString(name, CIndexedString::NoNumber));
        trigger.AddTriggerTarget(target);
    };
    addTarget(first, "a");
    addTarget(second, "b");
    addTarget(second, "c");

    // The counts add up over the cases: the first trigger sends 1, the second its 2, which makes
    // 3. After that nothing may arrive: a health component is not a trigger, "Nothing" does not
    // exist, and the door has no trigger of its own.
    struct Case
    {
        const char* Code;
        size_t Received;
    } const cases[] = {{"Lever:Trigger()", 1},
                       {"Lever:Trigger(0, 'Second')", 3},
                       {"Lever:Trigger(0, 'NotATrigger')", 3},
                       {"Lever:Trigger(0, 'Nothing')", 3},
                       {"Door:Trigger()", 3}};
    for (const Case& c : cases)
    {
        Run(c.Code);
        // Messages go out in the trigger's next update.
        first.Update(0.1f);
        // Both triggers are updated in each case, so a message queued by the wrong one would be
        // delivered and counted.
        second.Update(0.1f);
        EXPECT_EQ(receiver.Received.size(), c.Received) << c.Code;
        EXPECT_EQ(Log, "") << c.Code;
    }
}

TEST_F(ScriptGameplayTest, Inventory_ItemsByNameObjectAndIndex)
{
    CWorldObject& hero = Object("Hero");
    auto& inventory = Attach<CObjectComponent_Inventory>(hero, "Bag");
    // Picked-up items wait in the bag until a script equips them.
    inventory.AutoEquip = false;
    // Slot 0 is the hand and slot 1 the belt. "Finger", which the ring asks for, is left out on
    // purpose.
    inventory.AddEquipSlot(CIndexedString("Hand", CIndexedString::NoNumber));
    inventory.AddEquipSlot(CIndexedString("Belt", CIndexedString::NoNumber));
    CWorldObject& key1 = Object("Key1");
    CWorldObject& key2 = Object("Key2");
    CWorldObject& sword = Object("Sword");
    CWorldObject& ring = Object("Ring");
    MakeItem(key1, "Key");
    MakeItem(key2, "Key");
    MakeItem(sword, "Sword", "Hand");
    MakeItem(ring, "Ring", "Finger");

    // The cases share one bag and must stay in this order. After the additions Key1 is at index 0,
    // Key2 at 1, the sword at 2 and the ring at 3. Adding Key1 a second time changes nothing,
    // which is why two keys are counted and not three. Item names are compared with their case, so
    // 'key' and 'sword' find nothing.
    struct Case
    {
        const char* Code;
        const char* Result;
    } const cases[] = {
        {"Hero:AddInventoryItem(Key1) Hero:AddInventoryItem(Key2) Hero:AddInventoryItem(Key1)", ""},
        {"Hero:AddInventoryItem()", ""},
        {"return Hero:CountObjectsInInventory('Key')", "2"},
        {"return Hero:HasObjectInInventory('Sword'), Hero:HasObjectInInventory('key')", "false,false"},
        {"Hero:AddInventoryItem(Sword) Hero:AddInventoryItem(Ring) return Hero:HasObjectInInventory('Sword')", "true"},
        {"return Sword:IsInventoryItemEquipable(), Key1:IsInventoryItemEquipable()", "true,false"},
        {"return Sword:IsInventoryObject('Sword'), Sword:IsInventoryObject('sword')", "true,false"},
        // Without an inventory the object's own item: five values.
        {"return Key1:GetInventoryItemInfo()", "Key,A Key,,Key1,"},
        {"return Hero:GetInventoryItemInfo(2)", "Sword,A Sword,,Sword,Hand,false"},
        {"return Hero:GetInventoryItemInfo(9)", ""},
        // By index, the slot named by the item; a slot the inventory lacks gives nothing.
        {"return Hero:EquipInventoryItem(2)", "true"},
        {"return Hero:GetInventoryItemInfo(2)", "Sword,A Sword,,Sword,Hand,true"},
        {"return Hero:EquipInventoryItem(3)", ""},
        {"return Hero:EquipInventoryItem(Key1, 1)", "true"},
        {"return Hero:EquipInventoryItem(Key1, 5)", "false"},
        {"return Hero:EquipInventoryItem(Key1, -3)", "false"},
        {"return Hero:EquipInventoryItem(-1)", ""},
        {"Hero:RemoveObjectFromInventory('Key') return Hero:CountObjectsInInventory('Key')", "1"},
        {"Hero:RemoveObjectFromInventory(Key2) return Hero:CountObjectsInInventory('Key')", "0"},
        {"Hero:RemoveObjectFromInventory('Nothing') return Hero:CountObjectsInInventory('Sword')", "1"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.Code), c.Result) << c.Code;
        EXPECT_EQ(Log, "") << c.Code;
    }
    // Key1 was put in the belt slot by the script. Removing by the name 'Key' takes the first
    // match, which is Key1, and it must leave its slot as well as the bag.
    EXPECT_FALSE(inventory.IsItemEquipped(key1));
    EXPECT_TRUE(inventory.IsItemEquipped(sword));
}

TEST_F(ScriptGameplayTest, Currency_AddsClampedAndTellsThePlayer)
{
    CWorldObject& hero = Object("Hero");
    auto& inventory = Attach<CObjectComponent_Inventory>(hero, "Bag");
    // 20 - 50 would be -30 and becomes 0. INT_MAX - 5 + 100 would overflow and stays at INT_MAX,
    // and 5 plus the smallest integer becomes 0. The box shows the amount asked for, not the
    // change that was left after clamping.
    struct Case
    {
        int Cash;
        const char* Code;
        int Expected;
        const char* Box;
    } const cases[] = {
        {20, "Hero:AddCurrency(-50, true)", 0, "You received -50 cash"},
        {10, "Hero:AddCurrency(5, false)", 15, "You received 5 cash"},
        {INT_MAX - 5, "Hero:AddCurrency(100)", INT_MAX, "You received 100 cash"},
        {5, "Hero:AddCurrency(-2147483648)", 0, "You received -2147483648 cash"},
    };
    // Without the player-information component the cash still changes, silently.
    for (bool withInformation : {false, true})
    {
        CRecordingInformation* information = nullptr;
        if (withInformation)
        {
            information = new CRecordingInformation;
            // The component stays for the rest of the test, which is why the pass without it has
            // to come first.
            Game->AddGameComponent(*information, CGameComponent::eScopeGame);
        }
        for (const Case& c : cases)
        {
            // The cash is set afresh for each case, so the cases do not build on each other and
            // both passes start from the same values.
            inventory.Currency = c.Cash;
            Run(c.Code);
            EXPECT_EQ(inventory.Currency, c.Expected) << c.Code;
            EXPECT_EQ(Run("return Hero:GetCurrency()"), std::to_string(c.Expected));
            EXPECT_EQ(Log, "");
            if (information)
            {
                // Checked first because back() on an empty vector is undefined. The box appears
                // whether the second argument is true, false or left out.
                ASSERT_FALSE(information->Boxes.empty());
                EXPECT_EQ(information->Boxes.back(), c.Box);
            }
        }
    }
}

TEST_F(ScriptGameplayTest, InventoryItem_FieldsFromItsElementAndTheIconPath)
{
    CWorldObject& torch = Object("Torch");
    auto& item = Attach<CObjectComponent_InventoryItem>(torch, "Item");
    // The document is a temporary that ends with this statement, so the root element is taken over
    // by the unique_ptr and used on its own afterwards.
    std::unique_ptr<CXmlElement> element(
        CXmlDocument(CString("<object><Properties InventoryName='Torch' EquipSlot='Hand' Equipable='true'/>"
                             "<Description text='Burns for an hour'/></object>"),
                     CCryptoEncoder())
            .getDocumentElement(false));
    ASSERT_NE(element, nullptr);
    item.ReadFromXML(*element);
    CSmartPointer<CResourceObject_Material> icon(new CResourceObject_Material("icons/torch.mat"));
    // The file source differs from the resource name by its "resources/" prefix. The script must
    // get the first of the two, as the expected text shows.
    icon->SetFileSource(CFile(CString("resources/icons/torch.mat")));
    item.InventoryIcon = icon.Get();
    // The torch has no inventory, so its own item answers with five values. The sixth, whether it
    // is equipped, needs an inventory.
    EXPECT_EQ(Run("return Torch:GetInventoryItemInfo()"),
              "Torch,Burns for an hour,resources/icons/torch.mat,Torch,Hand");
    EXPECT_EQ(Run("return Torch:IsInventoryItemEquipable()"), "true");
}

TEST_F(ScriptGameplayTest, WeaponAmmoAndHealth)
{
    CWorldObject& gun = Object("Gun");
    auto& weapon = Attach<CObjectComponent_ProjectileWeapon>(gun, "Weapon");
    std::unique_ptr<CXmlElement> element(
        CXmlDocument(CString("<object><Ammo initial=\"-1\" max=\"30\"/></object>"), CCryptoEncoder())
            .getDocumentElement(false));
    ASSERT_NE(element, nullptr);
    weapon.ReadFromXML(*element);
    // The values are the current count, the maximum and whether the ammunition is unlimited. With
    // initial="-1" the current count is -1 too.
    EXPECT_EQ(Run("return Gun:GetWeaponAmmo()"), "-1,30,true");
    // The unlimited flag follows InitialAmmo, not the count: raising it from -1 to 12 is what
    // turns the third value to false.
    weapon.InitialAmmo = 12;
    weapon.CurrentAmmo = 4;
    EXPECT_EQ(Run("return Gun:GetWeaponAmmo()"), "4,30,false");

    CWorldObject& hero = Object("Hero");
    auto& health = Attach<CObjectComponent_Health>(hero, "Health");
    // The health starts at its maximum of 10, so 250 is cut back to 10 and -5 is raised to 0. A
    // fraction such as 4.5 is kept.
    struct Case
    {
        const char* Code;
        const char* Result;
    } const cases[] = {{"return Hero:GetHealth()", "10"},
                       {"Hero:SetHealth(250) return Hero:GetHealth()", "10"},
                       {"Hero:SetHealth(4.5) return Hero:GetHealth()", "4.5"},
                       {"Hero:SetHealth(-5) return Hero:GetHealth()", "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.Code), c.Result) << c.Code;
    EXPECT_TRUE(health.IsDead());
}

TEST_F(ScriptGameplayTest, Interactions_FreshPerceivedEntriesAndTheirComponents)
{
    CWorldObject& hero = Object("Hero");
    auto& perception = Attach<CObjectComponent_Perception>(hero, "Eyes");
    CWorldObject& stale = Object("Stale");
    CWorldObject& chest = Object("Chest");
    Attach(stale, new CTestInteraction("Old"));
    auto& open = Attach(chest, new CTestInteraction("Open"));
    auto& locked = Attach(chest, new CTestInteraction("Locked"));
    auto& lootable = Attach(chest, new CTestInteraction("Loot"));
    // Locked is given no Lua global either, so if it were returned by mistake it would show up as
    // "?" in the result.
    locked.SetInteractable(false);
    Script.SetGlobal("OpenC", &open);
    Script.SetGlobal("LootC", &lootable);
    // The second number is the age of the entry. At 0.2 the first one is already too old to offer
    // its interaction, while 0.05 is still fresh.
    perception.Interactables.push_back({&stale, 0.2f});
    perception.Interactables.push_back({&chest, 0.05f});

    // The cases build on each other. SetInteractable without a value means true, and called on the
    // chest it reaches the first interaction, Open: Loot stays off until it is switched on through
    // its own component. The last case passes the chest itself, which is not an interaction, so it
    // triggers nothing.
    struct Case
    {
        const char* Code;
        const char* Result;
    } const cases[] = {
        // The first entry is stale: with the first-only flag nothing comes back.
        {"return Hero:GetAvailableInteractions()", ""},
        {"return Hero:GetAvailableInteractions(false)", "OpenC,LootC"},
        {"return OpenC:GetInteractionInfo()", "Open,Open"},
        {"return OpenC:GetInteractionInfo(Hero)", "Open,Open for Hero"},
        {"LootC:SetInteractable(false) return Hero:GetAvailableInteractions(false)", "OpenC"},
        {"Chest:SetInteractable() return Hero:GetAvailableInteractions(false)", "OpenC"},
        {"Chest:SetInteractable(false) return Hero:GetAvailableInteractions(false)", ""},
        {"OpenC:SetInteractable(true) LootC:SetInteractable() return Hero:GetAvailableInteractions(false)",
         "OpenC,LootC"},
        {"Hero:DoInteraction(OpenC) Chest:DoInteraction(LootC) Hero:DoInteraction(Chest)", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.Code), c.Result) << c.Code;
        EXPECT_EQ(Log, "") << c.Code;
    }
    // One interactor each: the object the method was called on, which is the hero for Open and the
    // chest for Loot.
    ASSERT_EQ(open.Interactors.size(), 1u);
    EXPECT_EQ(open.Interactors[0], &hero);
    ASSERT_EQ(lootable.Interactors.size(), 1u);
    EXPECT_EQ(lootable.Interactors[0], &chest);

    // With a widget the info has a third value.
    CSmartPointer<CUIWidget> widget(new CUIWidget(CIndexedString("Prompt", CIndexedString::NoNumber)));
    // Without a widget the call returns two values, not a nil in third place, so a script can test
    // for the third.
    open.SetUIWidget(widget.Get());
    Script.SetGlobal("Widget", widget.Get());
    EXPECT_EQ(Run("return OpenC:GetInteractionInfo()"), "Open,Open,Widget");
}

TEST_F(ScriptGameplayTest, PerceivedEnemies_SkipGoneOnes)
{
    CWorldObject& hero = Object("Hero");
    auto& perception = Attach<CObjectComponent_Perception>(hero, "Eyes");
    Object("Orc");
    Object("Troll");
    {
        // The block holds the only reference, so the object is destroyed at its end while its
        // entry stays in the list.
        CSmartPointer<CWorldObject> gone(new CWorldObject(CIndexedString("Gone", CIndexedString::NoNumber)));
        perception.Enemies.push_back({gone.Get(), 0.0f});
    }
    perception.Enemies.push_back({Objects[1].Get(), 0.0f});
    perception.Enemies.push_back({Objects[2].Get(), 18.0f});
    // Without an argument just the first enemy is returned. The gone one stands before it in the
    // list and must not use up that place.
    EXPECT_EQ(Run("return Hero:GetPerceivedEnemies()"), "Orc");
    EXPECT_EQ(Run("return Hero:GetPerceivedEnemies(false)"), "Orc,Troll");
    // Older than the maximum age: forgotten.
    perception.UpdatePerceptionList(perception.Enemies, 2.5f);
    // The update adds 2.5 to each age: the troll goes from 18 to 20.5 and is dropped, the orc from
    // 0 to 2.5 and stays.
    EXPECT_EQ(Run("return Hero:GetPerceivedEnemies(false)"), "Orc");
}

TEST_F(ScriptGameplayTest, FollowersAndPathingListeners)
{
    CWorldObject& leader = Object("Leader");
    Object("Dog");
    Object("Cat");
    auto& followers = Attach<CObjectComponent_Followers>(leader, "Followers");
    // Four calls leave two followers: the second request for the dog and the number 3 are ignored
    // without an error.
    Run("Leader:AddFollower(Dog) Leader:AddFollower(Cat) Leader:AddFollower(Dog) Leader:AddFollower(3)");
    ASSERT_EQ(followers.GetFollowers().size(), 2u);
    Run("Leader:RemoveFollower(Dog)");
    ASSERT_EQ(followers.GetFollowers().size(), 1u);
    EXPECT_EQ(followers.GetFollowers()[0], Objects[2].Get());

    // Only a script whose owner handles script events is registered.
    auto& planner = Attach<CObjectComponent_PathPlanner>(leader, "Planner");
    // What gets registered is the owner of the running script, not the object the method is called
    // on. Here they are the same world object, and it is turned down.
    Script.Owner = &leader;
    Run("Leader:RegisterPathingListener()");
    EXPECT_FALSE(planner.IsPathingEventListener(leader));
    CSmartPointer<CObjectComponent_Script> scriptComponent(
        new CObjectComponent_Script(CIndexedString("Script", CIndexedString::NoNumber)));
    EXPECT_FALSE(planner.IsPathingEventListener(*scriptComponent.Get()));
    Script.Owner = scriptComponent.Get();
    // Registered twice on purpose. The single removal below must be enough, which shows that a
    // listener is held once.
    Run("Leader:RegisterPathingListener() Leader:RegisterPathingListener()");
    EXPECT_TRUE(planner.IsPathingEventListener(*scriptComponent.Get()));
    Run("Leader:UnregisterPathingListener()");
    EXPECT_FALSE(planner.IsPathingEventListener(*scriptComponent.Get()));
    EXPECT_EQ(Log, "");
}

TEST_F(ScriptGameplayTest, Animation_QueuedActionAndPlaybackParameters)
{
    CWorldObject& actor = Object("Actor");
    Object("Prop");
    // No action manager: nothing.
    Run("Actor:PlayAnimation('Wave')");
    auto& manager = Attach<CObjectComponent_ActionManager>(actor, "Actions");
    // Queued, but with no player to play it the action cancels itself.
    Run("Actor:PlayAnimation('Wave')");
    // The action is queued first and fails when it starts, so it is still in the queue, already
    // finished, until the next update takes it out.
    ASSERT_EQ(manager.GetQueue().size(), 1u);
    EXPECT_TRUE(manager.GetQueue()[0]->IsFinished());
    // The cancelled action ends with the next update.
    manager.Update(0.0f);
    EXPECT_TRUE(manager.GetQueue().empty());

    auto& player = Attach(actor, new CTestAnimationPlayer);
    auto* physics = new CObjectComponent_Physics(CIndexedString("Physics", CIndexedString::NoNumber));
    // Marked as the default so that the action finds it as the physics of the object. The velocity
    // is non-zero to make the stop visible.
    physics->SetIsDefault(true);
    physics->SetVelocity(C3DVector(1.0f, 2.0f, 3.0f));
    Attach(actor, physics);
    Run("Actor:PlayAnimation('Wave')");
    // Playing stops the object's motion.
    EXPECT_EQ(physics->GetDesiredVelocity().X, 0.0f);
    EXPECT_EQ(physics->GetDesiredVelocity().Z, 0.0f);
    ASSERT_EQ(player.Played.size(), 1u);
    // A script that gives just a name gets these values: the flag off, a blend of 0.5 and an
    // offset of -1.
    EXPECT_EQ(player.Played[0], "Wave 0 0.50 -1.00");
    ASSERT_EQ(manager.GetQueue().size(), 1u);
    auto* wave = dynamic_cast<CWorldObjectAction_PlayAnimation*>(manager.GetQueue()[0].Get());
    ASSERT_NE(wave, nullptr);
    EXPECT_FALSE(wave->IsFinished());
    EXPECT_TRUE(wave->GetStopMotion());
    // The action has registered itself with the player, since it waits for the end of the
    // sequence.
    ASSERT_EQ(player.Listeners.size(), 1u);
    // A second one waits behind the first (same priority), which ends when the player reports the sequence's end.
    Run("Actor:PlayAnimation('Wave')");
    ASSERT_EQ(manager.GetQueue().size(), 2u);
    // The ID is noted because the position changes: once the first action is gone, the waiting one
    // moves from index 1 to 0.
    const unsigned int waiting = manager.GetQueue()[1]->GetActionID();
    manager.Update(0.1f);
    // Time alone does not end the action. It waits for the player's report, which the test gives
    // by calling the listener.
    EXPECT_FALSE(wave->IsFinished());
    player.Listeners[0]->OnAnimationSequenceEnd(nullptr);
    manager.Update(0.1f);
    ASSERT_EQ(manager.GetQueue().size(), 1u);
    EXPECT_EQ(manager.GetQueue()[0].Get(), manager.GetQueuedAction(waiting));
    ASSERT_EQ(player.Played.size(), 2u);
    // Still one listener, but another: the finished action has removed itself and the next one has
    // registered. Without that removal the player would keep a pointer to an action that is gone.
    ASSERT_EQ(player.Listeners.size(), 1u);
    EXPECT_EQ(player.Listeners[0], dynamic_cast<CAnimationSequenceEventListener*>(manager.GetQueuedAction(waiting)));

    // An animation that cannot play cancels its action.
    CWorldObject& other = Object("Other");
    auto& otherManager = Attach<CObjectComponent_ActionManager>(other, "Actions");
    auto& otherPlayer = Attach(other, new CTestAnimationPlayer);
    Run("Other:PlayAnimation('Dance')");
    ASSERT_EQ(otherPlayer.Played.size(), 1u);
    EXPECT_EQ(otherPlayer.Played[0], "Dance 0 0.50 -1.00");
    ASSERT_EQ(otherManager.GetQueue().size(), 1u);
    EXPECT_TRUE(otherManager.GetQueue()[0]->IsFinished());

    // Lua has one number type here, so the property type follows the value: 3 has no fraction and
    // becomes an int, 1.5 becomes a float.
    struct Case
    {
        const char* Code;
        const char* Parameter;
    } const cases[] = {{"Actor:SetAnimationParameter('Mood', 'happy')", "Mood=string:happy"},
                       {"Actor:SetAnimationParameter('Run', true)", "Run=bool:true"},
                       {"Actor:SetAnimationParameter('Step', 3)", "Step=int:3"},
                       {"Actor:SetAnimationParameter('Speed', 1.5)", "Speed=float:1.500"},
                       {"Actor:SetAnimationParameter('Hold', Prop)", "Hold=object:Prop"}};
    for (const Case& c : cases)
    {
        Run(c.Code);
        ASSERT_FALSE(player.Parameters.empty());
        EXPECT_EQ(player.Parameters.back(), c.Parameter) << c.Code;
    }
    // The count is taken so that the three calls below, with nil, a table and no value, can be
    // shown to reach the player not at all.
    const size_t count = player.Parameters.size();
    Run("Actor:SetAnimationParameter('Nothing', nil) Actor:SetAnimationParameter('Table', {}) "
        "Actor:SetAnimationParameter('Missing')");
    EXPECT_EQ(player.Parameters.size(), count);
}

TEST_F(ScriptGameplayTest, LightAndShaderParameters)
{
    CWorldObject& lamp = Object("Lamp");
    auto& light = Attach<CObjectComponent_LightSource>(lamp, "Light");
    // Set to a known value, so that the three-argument call can be seen to leave the range alone.
    // A fourth argument replaces it.
    light.Range = 8.0f;
    Run("Lamp:SetLightParams(1, 0.5, 0.25)");
    EXPECT_EQ(light.GetColor(), CColor(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_FLOAT_EQ(light.Range, 8.0f);
    Run("Lamp:SetLightParams(0, 1, 0, 12)");
    EXPECT_EQ(light.GetColor(), CColor(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(light.Range, 12.0f);
    Run("Lamp:SetLightParams()");
    // Missing colour values count as 0 and alpha stays 1, so a call without arguments makes the
    // light black rather than leaving it as it was.
    EXPECT_EQ(light.GetColor(), CColor(0.0f, 0.0f, 0.0f, 1.0f));

    auto& shape = Attach(lamp, new CTestShape);
    Script.SetGlobal("ShapeC", &shape);
    Run("ShapeC:SetShaderVariable('Glow', 1, 2) ShapeC:SetShaderVariable('Tint', 1, 2, 3, 4) "
        "Lamp:SetShaderVariable('Lost', 1)");
    // Two and not three: the call on the lamp does nothing although the lamp has a shape, because
    // the method works on the shape component itself. Values left out are filled with 0.
    ASSERT_EQ(shape.Set.size(), 2u);
    EXPECT_EQ(shape.Set[0], "Glow 1 2 0 0 0");
    EXPECT_EQ(shape.Set[1], "Tint 1 2 3 4 0");
    EXPECT_EQ(Log, "");
}

TEST_F(ScriptGameplayTest, ShaderVariablesFromScriptsReachTheShapesFirstDrawable)
{
    CWorldObject& sign = Object("Sign");
    auto& shape = Attach<CObjectComponent_GraphicShape>(sign, "Shape");
    // Uses the real shape with a drawable at index 0, so the value is followed all the way, where
    // the test above stops at the recorded call.
    shape.SetGraphicsObject(new CGraphicsObjectBase(CIndexedString("Board", CIndexedString::NoNumber)), 0);
    Script.SetGlobal("SignShape", &shape);
    Run("SignShape:SetShaderVariable('Tint', 1, 2, 3, 4)");
    const C4DVector& tint = shape.GetGraphicsObject(0)->GetShaderVariable(CIndexedString("Tint", CIndexedString::NoNumber));
    EXPECT_EQ(tint.X, 1.0f);
    EXPECT_EQ(tint.W, 4.0f);
    EXPECT_EQ(Log, "");
}

TEST_F(ScriptGameplayTest, MissingComponentsGiveNothingSilently)
{
    // Neither object gets a component, so each method has to find out for itself that what it
    // needs is missing.
    Object("Bare");
    Object("Other");
    const char* const calls[] = {
        "Bare:EnableAIEvaluator(0, true, '')", "Bare:Trigger()", "Bare:GetWeaponAmmo()",
        "Bare:HasObjectInInventory('A')",
        "Bare:RemoveObjectFromInventory('A')", "Bare:CountObjectsInInventory('A')", "Bare:GetInventoryItemInfo()",
        "Bare:EquipInventoryItem(0)", "Bare:AddInventoryItem(Other)", "Bare:IsInventoryItemEquipable()",
        "Bare:IsInventoryObject('A')", "Bare:GetAvailableInteractions()", "Bare:GetInteractionInfo()",
        "Bare:SetInteractable()", "Bare:GetPerceivedEnemies()", "Bare:DoInteraction(Other)", "Bare:GetCurrency()",
        "Bare:AddCurrency(5)", "Bare:GetHealth()", "Bare:SetHealth(5)", "Bare:PlayAnimation('A')",
        "Bare:SetAnimationParameter('A', 1)", "Bare:AddFollower(Other)", "Bare:RemoveFollower(Other)",
        "Bare:SetLightParams(1, 1, 1)", "Bare:SetShaderVariable('A')", "Bare:RegisterPathingListener()",
        "Bare:UnregisterPathingListener()"};
    for (const char* call : calls)
    {
        // With "return " in front, the text shows whatever the method pushes. It must be empty, so
        // even a false or a nil, which would read "false" or "nil", fails the test.
        EXPECT_EQ(Run(std::string("return ") + call), "") << call;
        EXPECT_EQ(Log, "") << call;
    }
}

TEST_F(ScriptGameplayTest, Currency_ShowsTheRewardInTheDemosOkBox)
{
    const std::vector<uint8_t> okbox =
        CTempWorkingFolder::ReadFile(std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/ui/okbox.obx");
    // The box's layout is copied to the place it is looked up by the real component. With the game
    // directory set to empty on the next line, that is relative to the temporary working folder.
    Folder.WriteFile("ui/okbox.obx", okbox);
    CFile::SetGameDirectory(CFile(""));
    CaptureStdoutOf([&] {
        Game->AddGameComponent(*new CGameComponent_PlayerInformationSystem(
                                   CIndexedString("Information", CIndexedString::NoNumber)),
                               CGameComponent::eScopeGame);
    });
    CWorldObject& hero = Object("Hero");
    Attach<CObjectComponent_Inventory>(hero, "Bag");
    Run("Hero:AddCurrency(5)");
    // AddCurrency opens the box as the top screen. Both casts are checked before use, so a layout
    // of another kind fails the test instead of crashing it.
    auto* box = dynamic_cast<CUIDefaultOkCancelBox*>(CGameFramework::StaticGetUIManager()->GetTopScreen());
    ASSERT_NE(box, nullptr);
    auto* text = dynamic_cast<CUITextWidget*>(box->GetChildByName("MessageText", true, false));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "You received 5 cash");
    // ResourceManager is static and outlives this test, so what the box loaded is dropped here,
    // before TearDown deletes the framework.
    CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
}
