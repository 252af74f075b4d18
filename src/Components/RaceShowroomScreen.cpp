/*
 * Displays one of the race manager's player vehicles on a showroom stage, lets the player browse
 * them by button or list, and sells the one on show. SelectedVehicle is the index that ties
 * everything together: each change of it is followed by UpdateFocusObject, which rebuilds the car
 * on show, and then by UpdateInfoScreen, which reads the price from that car, so the order
 * matters. Results reach the rest of the game as properties in the game's property tree. Widgets,
 * spawn point and camera may turn up late, so Update keeps looking until it has them.
 */
#include "Components/RaceShowroomScreen.h"

#include "Components/GameComponent_RaceManager.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/UI/UIButton.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIMultiStateButton.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/UI/UIWorldViewportWidget.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_ProjectedMeshShadow.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/File.h"
#include "framework/math/MathDefines.h"

#include <vector>

IMPLEMENT_OBJECT_CLASS_RECORD(CRaceShowroomScreen, &Class_CUIScreen,
                              return new CRaceShowroomScreen(CIndexedString("scene", CIndexedString::NoNumber));)

namespace
{
const float TwoPi = 6.28318531f;

CPropertyTree* GameProperties()
{
    // Null while no game exists; the helpers below then read nothing and write nothing.
    return CGameFramework::Game ? &CGameFramework::Game->GetGameProperties() : nullptr;
}

CGameComponent_RaceManager* RaceManager()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_RaceManager>(Class_CGameComponent_RaceManager);
}

CProperty_Int* IntProperty(const char* path)
{
    CPropertyTree* properties = GameProperties();
    // The cast relies on the type given to GetProperty, so a path must not be asked for under a
    // type it does not have.
    return properties ? static_cast<CProperty_Int*>(properties->GetProperty(CString(path), PropertyType_Int))
                      : nullptr;
}

void SetInt(const char* path, int value)
{
    if (CPropertyTree* properties = GameProperties())
        properties->SetProperty(CString(path), CProperty_Int(value));
}

void SetString(const char* path, const CString& value)
{
    if (CPropertyTree* properties = GameProperties())
        properties->SetProperty(CString(path), CProperty_String(value));
}

template <class T> T* WidgetAs(CUIWidget* widget)
{
    // A null widget and a widget of another type both come out as null, so one test at the caller
    // covers both.
    return dynamic_cast<T*>(widget);
}

template <class T> T* ComponentOf(const CWorldObjectBase& object, const CClass& componentClass)
{
    return dynamic_cast<T*>(object.GetObjectComponent(componentClass));
}

CObjectComponent_InventoryItem* ItemOf(const CWorldObjectBase* object)
{
    // Takes null so that callers can pass an absent display car or a failed template cast
    // directly. It works on a template's prototype as well as on a living car.
    return object ? ComponentOf<CObjectComponent_InventoryItem>(*object, Class_CObjectComponent_InventoryItem) : nullptr;
}

CUIWidget* ShownWidget(const char* name)
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    // Searches through the UI manager instead of this screen's children, for widgets that need not
    // belong to this screen.
    return ui ? ui->GetWidget(CString(name)) : nullptr;
}
} // namespace

CRaceShowroomScreen::CRaceShowroomScreen(const CIndexedString& name) : CUIScreen(name) {}

// Copies only the camera offset and the selected index. Widgets, listener registrations and the
// car on show stay with the source, and the copy finds or creates its own in Update and OnShow.
CRaceShowroomScreen::CRaceShowroomScreen(const CRaceShowroomScreen& other)
    : CUIScreen(other), CUIButtonListener(), CListBoxEventListener(), CUIEventListener(),
      CameraOrbitOffset(other.CameraOrbitOffset), SelectedVehicle(other.SelectedVehicle)
{
}

CRaceShowroomScreen::~CRaceShowroomScreen()
{
    // Registrations must end before the object does, or a widget would call a destroyed listener.
    // After OnClosed this finds the UI listener flag already cleared and no car left to release.
    LeaveListeners();
    ReleaseDisplayVehicle();
}

void CRaceShowroomScreen::LeaveListeners()
{
    // The cast gives the braced list a single element type, since the buy button is held as a
    // derived class.
    for (CUIButton* button : {LeftButton.Get(), RightButton.Get(), static_cast<CUIButton*>(BuyButton.Get())})
        if (button)
            button->UnregisterButtonListener(*this);
    if (CListBoxWidget* list = VehicleListBox.Get())
        list->UnregisterListBoxListener(*this);
    // The flag pairs this call with the registration in OnShow, so the manager is asked to drop
    // this screen only if it was added.
    if (ListensToUI)
        if (CUIManager* ui = CGameFramework::StaticGetUIManager())
            ui->UnregisterUIEventListener(*this);
    ListensToUI = false;
}

void CRaceShowroomScreen::ReleaseDisplayVehicle()
{
    CWorldObjectBase* vehicle = DisplayVehicle.Get();
    if (!vehicle)
        return;
    // Cleared before the removal, so code that runs during it finds no car on show.
    DisplayVehicle = nullptr;
    // Held across the removal, then let go: out of its world (or never in one) the last owner deletes it. A world
    // walking its objects keeps it until the walk is over.
    const CSmartPointer<CWorldObjectBase> hold(vehicle);
    if (CWorld* world = vehicle->GetWorld())
        world->RemoveObject(*vehicle, true, false);
}

CResourceObject_ObjectTemplate* CRaceShowroomScreen::SelectedTemplate() const
{
    const CGameComponent_RaceManager* manager = RaceManager();
    // The index can be -1, because stepping left through an empty vehicle list gives 0 - 1. It can
    // also outlive a change of the list, so both ends are checked here and callers only test for
    // null.
    if (!manager || SelectedVehicle < 0 ||
        static_cast<size_t>(SelectedVehicle) >= manager->GetPlayerVehicles().size())
        return nullptr;
    return manager->GetPlayerVehicles()[static_cast<size_t>(SelectedVehicle)].Get();
}

// ---------------------------------------------------------------------------------------------------------------------

void CRaceShowroomScreen::InitButtons()
{
    // Update may call this method many times until the viewport widget turns up. Leaving the old
    // buttons first and registering again at the end keeps one registration for each button.
    if (CUIButton* left = LeftButton.Get())
        left->UnregisterButtonListener(*this);
    if (CUIButton* right = RightButton.Get())
        right->UnregisterButtonListener(*this);
    LeftButton = WidgetAs<CUIButton>(GetChildByName(CString("LeftButton"), true, false));
    RightButton = WidgetAs<CUIButton>(GetChildByName(CString("RightButton"), true, false));
    // An earlier buy button is kept when none is found now. Only the pointer is stored here;
    // OnUIScreenShown registers the listener.
    if (CUIMultiStateButton* buy = WidgetAs<CUIMultiStateButton>(ShownWidget("BuyButton")))
        BuyButton = buy;
    CashText = WidgetAs<CUITextWidget>(GetChildByName(CString("CashText"), true, false));
    // Finding this widget ends the repeated calls from Update.
    ViewportWidget = WidgetAs<CUIWorldViewportWidget>(ShownWidget("ShowroomViewportWidget"));

    CListBoxWidget* list = WidgetAs<CListBoxWidget>(GetChildByName(CString("VehicleListBox"), true, false));
    // Fills and registers a list box only the first time it is seen; otherwise repeated calls
    // would add the entries again.
    if (list && list != VehicleListBox.Get())
    {
        VehicleListBox = list;
        list->RegisterListBoxListener(*this);
        if (const CGameComponent_RaceManager* manager = RaceManager())
        {
            const auto& vehicles = manager->GetPlayerVehicles();
            for (size_t i = 0; i < vehicles.size(); ++i)
            {
                const CResourceObject_ObjectTemplate* vehicle = vehicles[i].Get();
                // The template's own prototype is inspected, so no car has to be created just to
                // read its name.
                const auto* prototype = vehicle ? dynamic_cast<const CWorldObjectBase*>(vehicle->TemplateObject.Get())
                                                : nullptr;
                const CObjectComponent_InventoryItem* item = ItemOf(prototype);
                if (!item)
                    continue;
                // The id is the index plus one, which leaves 0 free to mean no item. The vehicle
                // at index 2 gets id 3 even if index 1 was skipped, and ListBoxItemPressed turns 3
                // back into 2.
                CUIWidget* entry = list->CreateDefaultItem(CString::Printf("vehiclebutton%u", static_cast<unsigned>(i)),
                                                           true, static_cast<int>(i) + 1);
                if (auto* button = WidgetAs<CUITextButton>(entry))
                    button->SetText(item->InventoryName);
            }
        }
    }

    if (CUIButton* left = LeftButton.Get())
        left->RegisterButtonListener(*this);
    if (CUIButton* right = RightButton.Get())
        right->RegisterButtonListener(*this);
    UpdateFocusObject();
}

void CRaceShowroomScreen::UpdateFocusObject()
{
    CUIWorldViewportWidget* viewport = ViewportWidget.Get();
    CWorld* world = viewport ? viewport->GetWorld() : nullptr;
    const CResourceObject_ObjectTemplate* vehicleTemplate = SelectedTemplate();
    // Checked before the old car is released, so an empty entry or a world that is not there yet
    // leaves the present car on show.
    if (!world || !vehicleTemplate)
        return;

    ReleaseDisplayVehicle();
    CWorldObjectBase* vehicle = CWorldObjectBase::CreateWorldObjectFromTemplate(vehicleTemplate);
    // The old car is already gone at this point. DisplayVehicle stays null, which makes Update try
    // again next frame.
    if (!vehicle)
        return;
    DisplayVehicle = vehicle;

    // The meshes first: the shadows are meshes too.
    std::vector<CObjectComponentBase*> meshes;
    vehicle->GetComponentsOfType(meshes, Class_CObjectComponent_SkeletalMesh);
    // Fetched once and shared by the shadows of this car; it is null if the resource is not a
    // material.
    CResourceObject_Material* shadowMaterial = dynamic_cast<CResourceObject_Material*>(
        CResourceObject::ResourceManager.GetResource(CFile(CString("~/vehicles/materials/shadow2.mat")),
                                                     Class_CResourceObject_Material, false));
    std::vector<CObjectComponent_ProjectedMeshShadow*> shadows;
    for (CObjectComponentBase* mesh : meshes)
    {
        auto* shadow =
            new CObjectComponent_ProjectedMeshShadow(CIndexedString("showroomshadow", CIndexedString::NoNumber));
        vehicle->AddObjectComponent(*shadow, true);
        // Each shadow is tied to its mesh by name, so a car with three meshes gets three shadows.
        shadow->SetSourceMeshName(mesh->GetName().GetString());
        shadow->SetMaterial(0, shadowMaterial, 0);
        shadow->SetShadowHeight(102.0f);
        // Collected because the culling flag can be set only after the car is activated further
        // down.
        shadows.push_back(shadow);
    }

    world->AddObject(*vehicle, false);
    // The shadows must already belong to the car here, because activation creates the drawables
    // that the next loop changes.
    vehicle->Activate();
    // Drawables come with activation: the shadow lies beside its car's bounds, so it is never culled.
    for (CObjectComponent_ProjectedMeshShadow* shadow : shadows)
        if (CGraphicsObjectBase* drawable = shadow->GetGraphicsObject(0))
            drawable->CullingEnabled = false;

    // Paused so that the AI does not drive the car off its stage.
    if (auto* brain = ComponentOf<CObjectComponent_AIBrain>(*vehicle, Class_CObjectComponent_AIBrain))
        brain->RequestPause(this);
    // Placed 20 units above the spawn point. Without a spawn point the car keeps the position it
    // has.
    if (const CWorldObjectBase* spawn = SpawnPoint.Get())
        vehicle->SetPosition(spawn->GetPosition() + C3DVector(0.0f, 0.0f, 20.0f));
    if (auto* physics = ComponentOf<CObjectComponent_WheeledVehiclePhysics>(
            *vehicle, Class_CObjectComponent_WheeledVehiclePhysics))
    {
        // The fraction is cut off before the offset is subtracted: a top speed of 2550 gives 25.5,
        // then 25, then 20. A tire grip of 7.8 gives 7 and then 4. Low values can come out
        // negative.
        SetInt("game.ui.selectedvehicle.speed", static_cast<int>(physics->GetTopSpeed() / 100.0f) - 5);
        SetInt("game.ui.selectedvehicle.handling", static_cast<int>(physics->GetTireGrip()) - 3);
        physics->SetExtraWheelSpinSpeed(600.0f);
    }
    if (const CObjectComponent_InventoryItem* item = ItemOf(vehicle))
    {
        // Published from the car just created, so the properties are right even when no
        // UpdateInfoScreen call follows.
        SetInt("game.ui.selectedvehicle.cost", item->Value);
        SetString("game.ui.selectedvehicle.name", item->InventoryName);
        SetString("game.showroom.selectedracer", item->InventoryName);
    }
}

void CRaceShowroomScreen::UpdateInfoScreen()
{
    const CResourceObject_ObjectTemplate* vehicleTemplate = SelectedTemplate();
    // The price comes from the car on show and the template from the selected index, so
    // UpdateFocusObject has to run first to bring the two into step.
    const CObjectComponent_InventoryItem* item = ItemOf(DisplayVehicle.Get());
    if (!vehicleTemplate || !item)
        return;
    const int price = item->Value;
    const CString name = item->InventoryName;
    const CProperty_Int* cash = IntProperty("player.cash");
    SetInt("game.ui.selectedvehicle.cost", price);
    SetString("game.ui.selectedvehicle.name", name);
    // A price equal to the cash still counts as affordable. With no cash property the result is
    // false, and both the button and the text below are left alone.
    const bool tooExpensive = cash && price > cash->GetValue();
    if (CUIMultiStateButton* buy = BuyButton.Get())
        if (cash)
        {
            // Not tested for null: cash was found in this same tree, so the tree exists.
            CPropertyTree* properties = GameProperties();
            const CProperty* current =
                properties->GetProperty(CString("player.vehicles.current.templatename"), PropertyType_String);
            // Compares relative paths, the same form in which OnButtonPress stores a purchase. The
            // two must stay alike or an owned car would not be recognised.
            const bool isCurrent =
                current && current->ToString() == vehicleTemplate->GetFileSource().GetRelativePathName(false);
            // Being the current car outranks its price: a player with 200 in cash whose own car
            // costs 5000 still sees it as current.
            buy->SetButtonState(isCurrent ? BuyState_Current : tooExpensive ? BuyState_TooExpensive : BuyState_CanBuy);
        }
    if (CUITextWidget* text = CashText.Get())
        if (cash)
            text->SetColor(tooExpensive ? CColor(1.0f, 0.2f, 0.0f, 1.0f) : CColor(0.2f, 1.0f, 0.0f, 1.0f));
    SetString("game.showroom.selectedracer", name);
}

// ---------------------------------------------------------------------------------------------------------------------

void CRaceShowroomScreen::Update(float dt)
{
    CUIScreen::Update(dt);
    // Looked up before the car is created below, because UpdateFocusObject places the car by it.
    // The search repeats each frame until the property holds a world object.
    if (!SpawnPoint)
        if (CPropertyTree* properties = GameProperties())
            if (const auto* spawn = static_cast<const CProperty_ObjectReference*>(
                    properties->GetProperty(CString("game.worlds.showroom.spawnpoint"), PropertyType_Object)))
                SpawnPoint = dynamic_cast<CWorldObjectBase*>(spawn->GetObject());
    if (!ViewportWidget)
    {
        InitButtons();
        UpdateFocusObject();
        UpdateInfoScreen();
    }
    // Covers a car that could not be made earlier, for example because the viewport had no world
    // yet.
    if (!DisplayVehicle)
        UpdateFocusObject();
    CUIWorldViewportWidget* viewport = ViewportWidget.Get();
    // The owner of the viewport's first camera is the object to move. It is looked up until found,
    // then kept.
    if (!OrbitCamera && viewport && viewport->GetViewport() && !viewport->GetViewport()->GetCameras().empty())
        if (CObjectComponent_Camera* camera = viewport->GetViewport()->GetCameras().front().Camera.Get())
            OrbitCamera = camera->GetOwner();

    OrbitAngle += dt * OrbitSpeed;
    // Keeps the angle small so that float precision does not fade over a long stay. An angle of
    // 6.5 becomes about 0.217, and the loop also copes with a step of more than one turn.
    while (OrbitAngle > TwoPi)
        OrbitAngle -= TwoPi;
    const CWorldObjectBase* spawn = SpawnPoint.Get();
    // The position is computed from the angle each frame instead of being moved a little further,
    // so no error builds up. The offset's height is kept because the rotation is about Z.
    if (CWorldObjectBase* camera = OrbitCamera.Get())
        if (spawn)
            camera->SetPosition(spawn->GetPosition() + CameraOrbitOffset.RotateZ(OrbitAngle));
}

void CRaceShowroomScreen::OnShow()
{
    CUIScreen::OnShow();
    // The flag prevents a second registration if the screen is shown again without having been
    // closed.
    if (!ListensToUI)
        if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        {
            ui->RegisterUIEventListener(*this);
            ListensToUI = true;
        }
    OrbitAngle = 0.0f;
}

void CRaceShowroomScreen::OnClosed()
{
    CUIScreen::OnClosed();
    // The car leaves the showroom with the screen; while the screen still gets updates, Update
    // would create a new one.
    ReleaseDisplayVehicle();
    LeaveListeners();
}

void CRaceShowroomScreen::OnUIScreenShown(CUIScreen*, const CString& tag)
{
    // The buy button is expected with the screen carrying this tag; other screens do not concern
    // the showroom.
    if (tag != CString("vehicleinfo"))
        return;
    CUIMultiStateButton* buy = WidgetAs<CUIMultiStateButton>(ShownWidget("BuyButton"));
    if (!buy)
        return;
    // Done even when the button found is the same as before, so that it ends up with one
    // registration and a press arrives once.
    if (CUIMultiStateButton* previous = BuyButton.Get())
        previous->UnregisterButtonListener(*this);
    BuyButton = buy;
    buy->RegisterButtonListener(*this);
    // The button may be new, so it has no state for the selected car until this call.
    UpdateInfoScreen();
}

void CRaceShowroomScreen::ListBoxItemPressed(CListBoxWidget&, unsigned int id, CUIWidget*)
{
    // The id names the car's entry (index + 1); the item's place in the list differs once an entry is empty or
    // holds no sellable car.
    if (id == 0 || id == CListBoxWidget::NoID)
        return;
    // An id beyond the vehicle list is not caught here: SelectedTemplate returns null for it and
    // the car on show stays.
    SelectedVehicle = static_cast<int>(id - 1);
    UpdateFocusObject();
    UpdateInfoScreen();
}

void CRaceShowroomScreen::OnButtonPress(CUIButton& button)
{
    const CGameComponent_RaceManager* manager = RaceManager();
    if (!manager)
        return;
    const int count = static_cast<int>(manager->GetPlayerVehicles().size());
    // The buy button follows the car on show: left as it was, it would offer the previous car's state.
    if (&button == LeftButton.Get())
    {
        // Wraps to the end: with four cars, left from index 0 selects 3. An empty list gives -1,
        // which SelectedTemplate rejects.
        if (--SelectedVehicle < 0)
            SelectedVehicle = count - 1;
        UpdateFocusObject();
        UpdateInfoScreen();
        return;
    }
    if (&button == RightButton.Get())
    {
        // Wraps to the start: with four cars, right from index 3 reaches 4 and becomes 0.
        if (++SelectedVehicle >= count)
            SelectedVehicle = 0;
        UpdateFocusObject();
        UpdateInfoScreen();
        return;
    }
    // Compared as base class pointers. With no buy button the pointer is null, which matches no
    // button.
    if (&button != static_cast<CUIButton*>(BuyButton.Get()))
        return;

    const CObjectComponent_InventoryItem* item = ItemOf(DisplayVehicle.Get());
    CPropertyTree* properties = GameProperties();
    CProperty_Int* cash = IntProperty("player.cash");
    const CResourceObject_ObjectTemplate* vehicleTemplate = SelectedTemplate();
    // Everything the purchase needs is checked before the first change, so a refused one leaves no
    // half-written state. The tree itself needs no test, since a cash property can only come from
    // an existing tree.
    if (!item || !cash || !vehicleTemplate ||
        !properties->GetProperty(CString("player.vehicles.current.templatename"), PropertyType_String))
        return;
    CLogOutput::Printf("Buy a car!\n");
    // Price and name are copied because the item belongs to the car on show, which
    // UpdateFocusObject replaces below.
    const int price = item->Value;
    const CString name = item->InventoryName;
    // The old car's value counts towards the price, and a missing property counts as 0. With 3000
    // in cash, a trade-in of 4000 and a price of 6000, the player keeps 1000.
    CProperty_Int* tradeIn = properties->GetProperty<CProperty_Int>(CString("player.vehicles.current.value"), true);
    // The saved cash and trade-in value may be anything: the sum is taken in 64 bits.
    const long long newCash = static_cast<long long>(tradeIn ? tradeIn->GetValue() : 0) + cash->GetValue() - price;
    // Not enough even with the trade-in: nothing changes.
    if (newCash < 0)
        return;
    // Two large int values can add up to more than an int holds, such as 2000000000 and
    // 1000000000, so the result is clamped before it is stored.
    cash->Set(ClampToInt(newCash));
    SetString("player.vehicles.current.templatename", vehicleTemplate->GetFileSource().GetRelativePathName(false));
    const CString message = CString("Vehicle '") + name + "' purchased for $" + CString::Printf("%d", price) + "!";
    // The full price becomes the next trade-in value, so buying the same car again at that price
    // leaves the cash unchanged. It is written after newCash was computed from the old value.
    SetInt("player.vehicles.current.value", price);
    // Refreshed only after the properties are written, so that UpdateInfoScreen finds the bought
    // car to be the current one.
    UpdateFocusObject();
    UpdateInfoScreen();
    // Only the message depends on this component; without it the purchase still stands.
    if (auto* information = CGameFramework::StaticGetGameComponent<CGameComponent_PlayerInformationSystem>(
            Class_CGameComponent_PlayerInformationSystem))
        information->ShowPlayerOkBox(message);
}
