/*
 * Walks one null-terminated table of class records and registers each in table order. The same
 * table backs both functions: UIRegisterClasses passes over it to change the records, while
 * UIRegisteredClasses hands it out for reading, so the reported order cannot drift from the
 * registered one. The table sits in an unnamed namespace, which leaves these two functions as the
 * only way to it from other source files. It stores addresses, not copies, so a registration acts
 * on the shared record that the rest of the program refers to through its Class_ name.
 */
#include "framework/UI/UIRegisterClasses.h"

#include "framework/UI/DraggableWidget.h"
#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/MiniMapManager.h"
#include "framework/UI/MiniMapWidget.h"
#include "framework/UI/ScreenTransitionButton.h"
#include "framework/UI/UIConditionalWidget.h"
#include "framework/UI/UIExitAppButton.h"
#include "framework/UI/UIGuageWidget.h"
#include "framework/UI/UIInputDevice.h"
#include "framework/UI/UILoadingScreen.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIMaterial.h"
#include "framework/UI/UIMeshView.h"
#include "framework/UI/UIMultiStateButton.h"
#include "framework/UI/ThumbstickWidget.h"
#include "framework/UI/TouchscreenButtonWidget.h"
#include "framework/UI/UIButton.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/WindowWidget.h"
#include "framework/components/GameComponents/GameComponent_DialogueTreeManager.h"
#include "framework/UI/UIInventoryStoreScreen.h"
#include "framework/UI/UITestScreen.h"
#include "framework/UI/UIDefaultInfoMessageBox.h"
#include "framework/UI/UIDefaultOkCancelBox.h"
#include "framework/UI/UIMultiplayerBrowseServersScreen.h"
#include "framework/UI/UIMultiplayerLobbyScreen.h"
#include "framework/UI/UIMultiplayerServerScreen.h"
#include "framework/UI/UIPaintCanvas.h"
#include "framework/UI/UIPianoKey.h"
#include "framework/UI/UIPianoKeyboard.h"
#include "framework/UI/UIPlayerList.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UISliderWidget.h"
#include "framework/UI/UITextInputWidget.h"
#include "framework/UI/UITextProcessor.h"
#include "framework/UI/UITextProcessor_AddCursor.h"
#include "framework/UI/UITextProcessor_PasswordText.h"
#include "framework/UI/UITextWidget.h"
#include "framework/UI/UIToggleButton.h"
#include "framework/UI/UITreeViewWidget.h"
#include "framework/UI/UIViewportWidget.h"
#include "framework/UI/UIWidget.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/UI/UIWidgetComponent_AnimateColor.h"
#include "framework/UI/UIWidgetComponent_AnimatePosition.h"
#include "framework/UI/UIWidgetComponent_Blink.h"
#include "framework/UI/UIWidgetComponent_DisconnectMultiplayer.h"
#include "framework/UI/UIWidgetComponent_DownloadFile.h"
#include "framework/UI/UIWidgetComponent_EnableFromProperty.h"
#include "framework/UI/UIWidgetComponent_EnableFromScript.h"
#include "framework/UI/UIWidgetComponent_FadeTransition.h"
#include "framework/UI/UIWidgetComponent_HighlightOnPress.h"
#include "framework/UI/UIWidgetComponent_LoadSettings.h"
#include "framework/UI/UIWidgetComponent_OnlinePlatformCreateUser.h"
#include "framework/UI/UIWidgetComponent_OnlinePlatformLogin.h"
#include "framework/UI/UIWidgetComponent_OnlinePlatformShowDashboard.h"
#include "framework/UI/UIWidgetComponent_OnlinePlatformSubmitScore.h"
#include "framework/UI/UIWidgetComponent_OpenURL.h"
#include "framework/UI/UIWidgetComponent_PauseWidget.h"
#include "framework/UI/UIWidgetComponent_PlayMusic.h"
#include "framework/UI/UIWidgetComponent_PlaySound.h"
#include "framework/UI/UIWidgetComponent_Rotate.h"
#include "framework/UI/UIWidgetComponent_SaveSettings.h"
#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/UI/UIWidgetComponent_EventAction.h"
#include "framework/UI/UIWidgetComponent_BaseTransition.h"
#include "framework/UI/UIWidgetComponent_ScrollUVs.h"
#include "framework/UI/UIWidgetComponent_SendMidiMessage.h"
#include "framework/UI/UIWidgetComponent_SetAudioChannelVolume.h"
#include "framework/UI/UIWidgetComponent_SetMaterial.h"
#include "framework/UI/UIWidgetComponent_SetPosition.h"
#include "framework/UI/UIWidgetComponent_SetProperty.h"
#include "framework/UI/UIWidgetComponent_SetPropertyFromTextBox.h"
#include "framework/UI/UIWidgetComponent_ShareSocialNetworkMessage.h"
#include "framework/UI/UIWidgetComponent_ShowOnOnlineRequestSuccess.h"
#include "framework/UI/UIWidgetComponent_ShowScreen.h"
#include "framework/UI/UIWidgetComponent_SlideTransition.h"
#include "framework/UI/UIWidgetComponent_StopMusic.h"
#include "framework/UI/UIWidgetComponent_SyncDevices.h"
#include "framework/UI/UIWidgetComponent_ZoomTransition.h"
#include "framework/UI/UIWidgetLayout.h"
#include "framework/UI/UIWorldViewportWidget.h"
#include "framework/core/Class.h"

namespace
{
// One line per class, in registration order: a UI class defined with IMPLEMENT_STEP_REGISTERED_CLASS gets its line
// here, and is not creatable by name without it.
CClass* const Classes[] = {
    // The widget core.
    &Class_CUIMaterial,
    &Class_CUIWidget,
    &Class_CUIWidgetLayout,
    &Class_CUIWidgetComponent,
    &Class_CUIScreen,
    &Class_CUIManager,
    &Class_CUIInputDevice,

    // The widget classes beside the buttons and texts, numbered in their order; a missing number is a class not
    // built yet.
    &Class_CUIButton,               // 1
    &Class_CUITextButton,           // 2
    &Class_CUITextWidget,           // 3
    &Class_CUITextInputWidget,      // 4
    &Class_CDraggableWidget,        // 5
    &Class_CWindowWidget,           // 6
    &Class_CListBoxWidget,          // 7
    &Class_CThumbstickWidget,       // 8
    &Class_CTouchscreenButtonWidget, // 9
    &Class_CScreenTransitionButton, // 10
    &Class_CUIExitAppButton,        // 11
    &Class_CUIGuageWidget,          // 12
    &Class_CUISliderWidget,         // 13
    &Class_CUIMultiStateButton,     // 14
    &Class_CUIToggleButton,         // 15
    &Class_CUIConditionalWidget,    // 16
    &Class_CUITreeViewWidget,       // 17
    &Class_CUITextProcessor,               // 18
    &Class_CUITextProcessor_PasswordText,  // 19
    &Class_CUITextProcessor_AddCursor,     // 20

    // Widget components.
    &Class_CUIWidgetComponent_Script,
    &Class_CUIWidgetComponent_EventAction,
    &Class_CUIWidgetComponent_BaseTransition,
    &Class_CUIWidgetComponent_Blink,
    &Class_CUIWidgetComponent_SlideTransition,
    &Class_CUIWidgetComponent_FadeTransition,
    &Class_CUIWidgetComponent_ZoomTransition,
    &Class_CUIWidgetComponent_HighlightOnPress,
    &Class_CUIWidgetComponent_AnimateColor,
    &Class_CUIWidgetComponent_AnimatePosition,
    &Class_CUIWidgetComponent_ScrollUVs,
    &Class_CUIWidgetComponent_Rotate,
    &Class_CUIWidgetComponent_PlayMusic,
    &Class_CUIWidgetComponent_SetAudioChannelVolume,
    &Class_CUIWidgetComponent_StopMusic,
    &Class_CUIWidgetComponent_LoadSettings,
    &Class_CUIWidgetComponent_SaveSettings,
    &Class_CUIWidgetComponent_SetProperty,
    &Class_CUIWidgetComponent_SetPropertyFromTextBox,
    &Class_CUIWidgetComponent_PlaySound,
    &Class_CUIWidgetComponent_EnableFromProperty,
    &Class_CUIWidgetComponent_EnableFromScript,
    &Class_CUIWidgetComponent_ShowScreen,
    &Class_CUIWidgetComponent_DisconnectMultiplayer,
    &Class_CUIWidgetComponent_SyncDevices,
    &Class_CUIWidgetComponent_OnlinePlatformLogin,
    &Class_CUIWidgetComponent_OnlinePlatformCreateUser,
    &Class_CUIWidgetComponent_OnlinePlatformSubmitScore,
    &Class_CUIWidgetComponent_OnlinePlatformShowDashboard,
    &Class_CUIWidgetComponent_ShowOnOnlineRequestSuccess,
    &Class_CUIWidgetComponent_DownloadFile,
    &Class_CUIWidgetComponent_OpenURL,
    &Class_CUIWidgetComponent_PauseWidget,
    &Class_CUIWidgetComponent_ShareSocialNetworkMessage,
    &Class_CUIWidgetComponent_SetPosition,
    &Class_CUIWidgetComponent_SetMaterial,
    &Class_CUIWidgetComponent_SendMidiMessage,

    // Further widgets and screens.
    &Class_CUIViewportWidget,
    &Class_CUIWorldViewportWidget,
    &Class_CUIMeshView,
    &Class_CUIPaintCanvas,
    &Class_CUIPianoKeyboard,
    &Class_CUIPianoKey,
    &Class_CUIPlayerList,
    &Class_CUILoadingScreen,
    &Class_CUIMultiplayerServerScreen,
    &Class_CUIMultiplayerLobbyScreen,
    &Class_CUIMultiplayerBrowseServersScreen,
    &Class_CUITestScreen,
    &Class_CUIDefaultInfoMessageBox,
    &Class_CUIDefaultOkCancelBox,
    &Class_CMiniMapWidget,
    &Class_CMiniMapManager,
    &Class_CDialogueTreeScreen,
    &Class_CUIInventoryStoreScreen,

    nullptr,
};
} // namespace

// The position in the table is the registration order, so moving a line changes the order at
// start-up. The table as it stands puts CUIWidget before CUIScreen, CListBoxWidget before
// CUIPlayerList and CUIWidgetComponent before the widget components; keep a new class below the
// class it derives from to stay with that pattern. The function keeps no record of having run: a
// second call visits every entry again and leaves it to Register to notice the repeat.
void UIRegisterClasses()
{
    // The loop knows no length and stops at the first null pointer, so the closing nullptr must
    // stay the last entry. Without it the walk would read past the array, and a null placed
    // earlier would cut off everything below it. For example, a null straight after
    // Class_CUIInputDevice, the seventh entry, would end the loop after seven classes, with no
    // button, text or component class registered and no error raised here.
    for (CClass* const* record = Classes; *record; ++record)
        (*record)->Register();
}

// Gives the caller a walk like the one above, to be ended at the null entry since no count is
// returned. Both the pointers and the records are const through this view, so a caller can inspect
// a record but cannot call Register on it or replace an entry. Calling this registers nothing, so
// a record in the list may still be unregistered if UIRegisterClasses has not run.
const CClass* const* UIRegisteredClasses()
{
    // The array has static storage, so the pointer stays valid for the whole run and the caller
    // must not free it. Each call returns the same address, which makes it cheap to call
    // repeatedly.
    return Classes;
}
