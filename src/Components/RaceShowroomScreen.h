#pragma once
// The showroom: the race manager's cars one at a time in a little world of the screen's own (a world viewport widget),
// on the spot the world publishes as "game.worlds.showroom.spawnpoint", with ground shadows, held still with their
// wheels turning, and the camera circling the spot. Browsing buttons and a list pick the car; its name, price, speed
// and handling are published for the screen's texts, and the buy button of the "vehicleinfo" screen buys it with the
// player's cash, trading in the current car's price.

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

class CGameComponent_RaceManager;
class CResourceObject_ObjectTemplate;
class CUIButton;
class CUIMultiStateButton;
class CUITextWidget;
class CUIWorldViewportWidget;
class CWorldObjectBase;

class CRaceShowroomScreen : public CUIScreen,
                            public CUIButtonListener,
                            public CListBoxEventListener,
                            public CUIEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    // The buy button's states, set by the screen from the cash and the current car.
    enum EBuyState
    {
        BuyState_CanBuy = 0,
        BuyState_Current = 1,
        BuyState_TooExpensive = 2
    };

    explicit CRaceShowroomScreen(const CIndexedString& name);
    // A copy has found no widgets and shows no car yet.
    CRaceShowroomScreen(const CRaceShowroomScreen& other);
    // Leaves the listeners it joined.
    ~CRaceShowroomScreen() override;

    CUIWidget* CloneWidget() const override { return new CRaceShowroomScreen(*this); }

    // Sets itself up in its first frame, then keeps a car on show and circles the camera round it.
    void Update(float dt) override;
    void OnShow() override;
    // Destroys the car on show and leaves the buttons and the UI manager.
    void OnClosed() override;
    // Left and Right browse round the list; the buy button buys the car on show.
    void OnButtonPress(CUIButton& button) override;
    void ListBoxItemPressed(CListBoxWidget& list, unsigned int id, CUIWidget* item) override;
    // The "vehicleinfo" screen brings the buy button.
    void OnUIScreenShown(CUIScreen* screen, const CString& tag) override;

    // Finds the widgets, fills the car list and shows the selected car.
    void InitButtons();
    // Replaces the car on show by the selected one.
    void UpdateFocusObject();
    // Price, name, the buy button's state and the cash text's colour.
    void UpdateInfoScreen();

    int GetSelectedVehicle() const { return SelectedVehicle; }
    void SetSelectedVehicle(int index) { SelectedVehicle = index; }
    float GetOrbitAngle() const { return OrbitAngle; }
    CWorldObjectBase* GetDisplayVehicle() const { return DisplayVehicle.Get(); }
    CWorldObjectBase* GetOrbitCamera() const { return OrbitCamera.Get(); }
    CUIMultiStateButton* GetBuyButton() const { return BuyButton.Get(); }

    static constexpr float OrbitSpeed = 3.14159265f / 16.0f;

private:
    void ReleaseDisplayVehicle();
    void LeaveListeners();
    // The template of the selected entry; null for an empty entry or a selection outside the list.
    CResourceObject_ObjectTemplate* SelectedTemplate() const;

    float OrbitAngle = 0.0f;
    C3DVector CameraOrbitOffset = C3DVector(200.0f, 0.0f, 40.0f);
    int SelectedVehicle = 0;
    CWeakPointer<CUIWorldViewportWidget> ViewportWidget;
    CWeakPointer<CUIButton> LeftButton;
    CWeakPointer<CUIButton> RightButton;
    CWeakPointer<CUIMultiStateButton> BuyButton;
    CWeakPointer<CUITextWidget> CashText;
    CWeakPointer<CListBoxWidget> VehicleListBox;
    CWeakPointer<CWorldObjectBase> DisplayVehicle;
    CWeakPointer<CWorldObjectBase> SpawnPoint;
    CWeakPointer<CWorldObjectBase> OrbitCamera;
    bool ListensToUI = false;
};

DECLARE_OBJECT_CLASS_RECORD(CRaceShowroomScreen)
