// The engine's central class registration: the records and factories of the classes below, in registration
// order, and the holder list that names classes whose records their own files build.

#include "framework/core/ClassHolder.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "framework/AI/goals/AIArrivalTestModifier.h"
#include "framework/AI/goals/AIArrivalTestModifier_WheeledVehicle.h"
#include "framework/AI/goals/AIComputeDestinationModifier.h"
#include "framework/AI/goals/AIComputeDestinationModifier_WheeledVehicle.h"
#include "framework/AI/goals/AIGoalBase.h"
#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/AI/goals/AIGoalEvaluator_ChooseWaypoint.h"
#include "framework/AI/goals/AIGoalEvaluator_FaceEnemy.h"
#include "framework/AI/goals/AIGoalEvaluator_FollowScriptedPath.h"
#include "framework/AI/goals/AIGoalEvaluator_GetOutOfTheWay.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoEnemyLastKnownLocation.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoPlayer.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoPlayerLastKnownLocation.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoScriptedTarget.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoSleep.h"
#include "framework/AI/goals/AIGoalEvaluator_Idle.h"
#include "framework/AI/goals/AIGoalEvaluator_KeepDistanceFromEnemy.h"
#include "framework/AI/goals/AIGoalEvaluator_MeleeCombat.h"
#include "framework/AI/goals/AIGoalEvaluator_PerformAction.h"
#include "framework/AI/goals/AIGoalEvaluator_SelfDestruct.h"
#include "framework/AI/goals/AIGoalEvaluator_ShootEnemy.h"
#include "framework/AI/goals/AIGoalEvaluator_ShootScriptedTarget.h"
#include "framework/AI/goals/AIGoalEvaluator_ShootScriptedTargetPos.h"
#include "framework/AI/goals/AIGoalEvaluator_Sleep.h"
#include "framework/AI/goals/AIGoalEvaluator_WaitForPlayer.h"
#include "framework/AI/goals/AIGoalEvaluator_WakeUp.h"
#include "framework/AI/goals/AIGoal_FaceObject.h"
#include "framework/AI/goals/AIGoal_FollowPath.h"
#include "framework/AI/goals/AIGoal_ChooseWaypoint.h"
#include "framework/AI/goals/AIGoal_FollowRoute.h"
#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/AI/goals/AIGoal_GotoTargetObject.h"
#include "framework/AI/goals/AIGoal_Idle.h"
#include "framework/AI/goals/AIGoal_Null.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/AI/goals/AIGotoModifier.h"
#include "framework/AI/goals/AIGotoModifier_BipedAvoidance.h"
#include "framework/AI/goals/AIGotoModifier_VehicleAvoidance.h"
#include "framework/AI/goals/AISteeringModifier.h"
#include "framework/AI/goals/AISteeringModifier_BipedAvoidance.h"
#include "framework/AI/goals/AISteeringModifier_Simple.h"
#include "framework/AI/goals/AISteeringModifier_SimplePID.h"
#include "framework/AI/goals/AISteeringModifier_WheeledVehicle.h"
#include "framework/AI/pathfinding/PathNodeTestBase.h"
#include "framework/AI/pathfinding/PathNodeTestDest.h"
#include "framework/AI/pathfinding/PathNodeTestStart.h"
#include "framework/AI/pathfinding/PathNodeTest_Distance.h"
#include "framework/AI/pathfinding/PathNodeTest_DistanceNoLOS.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/UI/MiniMapManager.h"
#include "framework/UI/MiniMapWidget.h"
#include "framework/UI/ScreenTransitionButton.h"
#include "framework/UI/UIConditionalWidget.h"
#include "framework/UI/UIExitAppButton.h"
#include "framework/UI/UILoadingScreen.h"
#include "framework/UI/UIMeshView.h"
#include "framework/UI/UIMultiStateButton.h"
#include "framework/UI/UIMultiplayerBrowseServersScreen.h"
#include "framework/UI/UIMultiplayerLobbyScreen.h"
#include "framework/UI/UIMultiplayerServerScreen.h"
#include "framework/UI/UIPaintCanvas.h"
#include "framework/UI/UIPianoKeyboard.h"
#include "framework/UI/UIPlayerList.h"
#include "framework/UI/UISliderWidget.h"
#include "framework/UI/UITextInputWidget.h"
#include "framework/UI/UIToggleButton.h"
#include "framework/UI/UITreeViewWidget.h"
#include "framework/UI/UIViewportWidget.h"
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
#include "framework/audio/AudioFilterChain.h"
#include "framework/audio/AudioObjectBase.h"
#include "framework/audio/AudioObject_Channel.h"
#include "framework/audio/AudioObject_SoundSource.h"
#include "framework/audio/AudioObject_SoundSource_Buffer.h"
#include "framework/audio/AudioObject_SoundSource_StaticBuffer.h"
#include "framework/audio/AudioObject_SoundSource_StreamingBuffer.h"
#include "framework/audio/AudioObject_SoundSource_OSFileStreaming.h"
#include "framework/audio/AudioSamplerPlaybackNode_KeyRanges.h"
#include "framework/audio/AudioSamplerPlaybackNode_Mixer.h"
#include "framework/audio/AudioSamplerPlaybackNode_PitchScaleFromNote.h"
#include "framework/audio/AudioSamplerPlaybackNode_PitchScaleFromProperty.h"
#include "framework/audio/AudioSamplerPlaybackNode_RandomPitchScale.h"
#include "framework/audio/AudioSamplerPlaybackNode_Sample.h"
#include "framework/audio/AudioSamplerPlaybackNode_SelectByProperty.h"
#include "framework/audio/AudioSamplerPlaybackNode_SelectRandom.h"
#include "framework/audio/AudioSamplerPlaybackNode_VolumeFromVelocity.h"
#include "framework/audio/AudioSequenceFilter_MidiInput.h"
#include "framework/audio/AudioSequencerFilter_TestMidiGen.h"
#include "framework/audio/AudioSequencerFilter_TestTriggerSound.h"
#include "framework/audio/GameComponent_AudioSequencer.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_AudioDataBase.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/camera/CameraGroup.h"
#include "framework/camera/Camera_FirstPerson.h"
#include "framework/camera/Camera_Rts.h"
#include "framework/camera/Camera_ThirdPerson.h"
#include "framework/camera/Camera_ThirdPersonFixed.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/camera/TrackingCamera.h"
#include "framework/camera/StandardCamera.h"
#include "framework/components/GameComponents/GameComponent_AISystem.h"
#include "framework/components/GameComponents/GameComponent_AdManager.h"
#include "framework/components/GameComponents/GameComponent_AnimationSystem.h"
#include "framework/components/GameComponents/GameComponent_BlobShadowManager.h"
#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/components/GameComponents/GameComponent_DialogueTreeManager.h"
#include "framework/components/GameComponents/GameComponent_DownloadManager.h"
#include "framework/components/GameComponents/GameComponent_InventoryStoreManager.h"
#include "framework/components/GameComponents/GameComponent_LootManager.h"
#include "framework/components/GameComponents/GameComponent_MissionManager.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_RumbleManager.h"
#include "framework/components/GameComponents/GameComponent_Script.h"
#include "framework/components/GameComponents/GameComponent_Test.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/camera/ObjectComponent_DebugCameraInput.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/components/ObjectComponent_2DSideScrollerInput.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ObjectComponent_2DTileMapPhysics.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_AircraftPhysics.h"
#include "framework/components/ObjectComponent_Ammo.h"
#include "framework/components/ObjectComponent_AnimatedBillboard.h"
#include "framework/components/ObjectComponent_AudioSource.h"
#include "framework/components/ObjectComponent_AutoPickup.h"
#include "framework/components/ObjectComponent_BallPhysics.h"
#include "framework/components/ObjectComponent_BeamWeapon.h"
#include "framework/components/ObjectComponent_Billboard.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_BlobShadow.h"
#include "framework/components/ObjectComponent_BlobShadow2.h"
#include "framework/components/ObjectComponent_CameraBob.h"
#include "framework/components/ObjectComponent_CameraHeadTracker.h"
#include "framework/components/ObjectComponent_CameraPhysics.h"
#include "framework/components/ObjectComponent_CameraShaker.h"
#include "framework/components/ObjectComponent_CameraTrigger.h"
#include "framework/components/ObjectComponent_Checkpoint.h"
#include "framework/components/ObjectComponent_CustomizableAvatar.h"
#include "framework/components/ObjectComponent_DataPlayback.h"
#include "framework/components/ObjectComponent_DataRecorder.h"
#include "framework/components/ObjectComponent_DebugRenderer.h"
#include "framework/components/ObjectComponent_DecalReceiver.h"
#include "framework/components/ObjectComponent_DialogueGiver.h"
#include "framework/components/ObjectComponent_Door.h"
#include "framework/components/ObjectComponent_DynamicAvoidanceObstacle.h"
#include "framework/components/ObjectComponent_FirstPersonInput.h"
#include "framework/components/ObjectComponent_FirstPersonPointerInput.h"
#include "framework/components/ObjectComponent_FixedTopDownInput.h"
#include "framework/components/ObjectComponent_Fog.h"
#include "framework/components/ObjectComponent_GlobalClipPlane.h"
#include "framework/components/ObjectComponent_GraphicPlane.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ObjectComponent_GraphicShapeBase.h"
#include "framework/components/ObjectComponent_HeadLook.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_HeightmapFoliageOverlay.h"
#include "framework/components/ObjectComponent_HeightmapMesh.h"
#include "framework/components/ObjectComponent_HeightmapOverlay.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/components/ObjectComponent_HeightmapShadowOverlay.h"
#include "framework/components/ObjectComponent_Icon.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryContainer.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_InventoryStore.h"
#include "framework/components/ObjectComponent_KillTrigger.h"
#include "framework/components/ObjectComponent_LensBlob.h"
#include "framework/components/ObjectComponent_LensFlare.h"
#include "framework/components/ObjectComponent_LightSource.h"
#include "framework/components/ObjectComponent_LootInventory.h"
#include "framework/components/ObjectComponent_Mesh.h"
#include "framework/components/ObjectComponent_MessageTrigger.h"
#include "framework/components/ObjectComponent_MiniMapObject.h"
#include "framework/components/ObjectComponent_MiniMapSettings.h"
#include "framework/components/ObjectComponent_MusicPlayer.h"
#include "framework/components/ObjectComponent_PVSVolume.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/components/ObjectComponent_PathNode.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/components/ObjectComponent_PatrolRoute.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_Persistant.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/components/ObjectComponent_PointClickInput.h"
#include "framework/components/ObjectComponent_ProceduralColor.h"
#include "framework/components/ObjectComponent_ProceduralMotion.h"
#include "framework/components/ObjectComponent_ProjectedMeshShadow.h"
#include "framework/components/ObjectComponent_Projectile.h"
#include "framework/components/ObjectComponent_ProjectilePhysics.h"
#include "framework/components/ObjectComponent_ProjectileStreamWeapon.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/components/ObjectComponent_RumbleSource.h"
#include "framework/components/ObjectComponent_Script.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/components/ObjectComponent_SkyBox.h"
#include "framework/components/ObjectComponent_SpaceCameraPhysics.h"
#include "framework/components/ObjectComponent_SpaceGameInput.h"
#include "framework/components/ObjectComponent_Spawner.h"
#include "framework/components/ObjectComponent_SpawnerPool.h"
#include "framework/components/ObjectComponent_SplineFollower.h"
#include "framework/components/ObjectComponent_Starfield.h"
#include "framework/components/ObjectComponent_Terrain.h"
#include "framework/components/ObjectComponent_ThirdPersonInput.h"
#include "framework/components/ObjectComponent_Weapon.h"
#include "framework/components/ObjectComponent_WeaponBase.h"
#include "framework/components/ObjectComponent_WorldBackground.h"
#include "framework/components/ObjectComponent_WorldEntryPoint.h"
#include "framework/components/ObjectComponent_WorldExitPoint.h"
#include "framework/components/ObjectComponent_WorldPhysicsSettings.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/components/ResourceObject_DialogueTree.h"
#include "framework/core/MessageBase.h"
#include "framework/core/Message_Activate.h"
#include "framework/core/Message_AttackTarget.h"
#include "framework/core/Message_Deactivate.h"
#include "framework/core/Message_Order.h"
#include "framework/core/Message_PlayerInteraction.h"
#include "framework/core/Message_SetTarget.h"
#include "framework/core/ObjectConverterBase.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/ResourceObject_RawData.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/2DAnimation/2DAnimationSequence.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_Base.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendByBipedPhysicsMode.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendBySpeed.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendByZVelocity.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_MultiAngleSequence.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_Sequence.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSequence.h"
#include "framework/graphics/Animation/AnimationSequenceBase.h"
#include "framework/graphics/Animation/AnimationSource_Base.h"
#include "framework/graphics/Animation/AnimationSource_BlendByBipedPhysicsMode.h"
#include "framework/graphics/Animation/AnimationSource_BlendByFiring.h"
#include "framework/graphics/Animation/AnimationSource_BlendBySpeed.h"
#include "framework/graphics/Animation/AnimationSource_BlendByZVelocity.h"
#include "framework/graphics/Animation/AnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_BlendSubSkeleton.h"
#include "framework/graphics/Animation/AnimationSource_IKControl.h"
#include "framework/graphics/Animation/AnimationSource_RollMovement.h"
#include "framework/graphics/Animation/AnimationSource_Sequence.h"
#include "framework/graphics/Animation/AnimationSource_SingleActiveBlendList.h"
#include "framework/graphics/Animation/AnimationSource_SingleBoneControl.h"
#include "framework/graphics/Animation/AnimationSource_SkeletalControl.h"
#include "framework/graphics/Animation/AnimationSource_Test.h"
#include "framework/graphics/Animation/AnimationSource_Trail.h"
#include "framework/graphics/Animation/AnimationSource_WeaponAim.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/GraphicsObject_Camera.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/GraphicsObject_Heightmap.h"
#include "framework/graphics/GraphicsObject_HeightmapFoliage.h"
#include "framework/graphics/GraphicsObject_HeightmapFragment.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/GraphicsObject_Mesh.h"
#include "framework/graphics/GraphicsObject_Plane.h"
#include "framework/graphics/GraphicsObject_ReRenderer.h"
#include "framework/graphics/GraphicsObject_SegmentedMesh.h"
#include "framework/graphics/GraphicsObject_Shape2D.h"
#include "framework/graphics/GraphicsObject_SimpleBillboard.h"
#include "framework/graphics/GraphicsObject_SkeletalMesh.h"
#include "framework/graphics/GraphicsObject_Starfield.h"
#include "framework/graphics/GraphicsObject_Terrain.h"
#include "framework/graphics/GraphicsObject_TerrainFoliage.h"
#include "framework/graphics/GraphicsObject_Text2D.h"
#include "framework/graphics/Particles/GraphicsObject_ParticleSystem.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/graphics/Particles/ParticleModule_Bounce.h"
#include "framework/graphics/Particles/ParticleModule_ColorOverLife.h"
#include "framework/graphics/Particles/ParticleModule_ColorOverLifeSimple.h"
#include "framework/graphics/Particles/ParticleModule_ConstantColor.h"
#include "framework/graphics/Particles/ParticleModule_ConstantRotation.h"
#include "framework/graphics/Particles/ParticleModule_ConstantSize.h"
#include "framework/graphics/Particles/ParticleModule_Force.h"
#include "framework/graphics/Particles/ParticleModule_InitialAge.h"
#include "framework/graphics/Particles/ParticleModule_InitialPosition.h"
#include "framework/graphics/Particles/ParticleModule_InitialVelocity.h"
#include "framework/graphics/Particles/ParticleModule_Orbit.h"
#include "framework/graphics/Particles/ParticleModule_PositionOverTime.h"
#include "framework/graphics/Particles/ParticleModule_RotationByVelocity.h"
#include "framework/graphics/Particles/ParticleModule_RotationOverLife.h"
#include "framework/graphics/Particles/ParticleModule_RotationRateOverLife.h"
#include "framework/graphics/Particles/ParticleModule_SizeOverLife.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/PixelShaderStage_FixedFunction.h"
#include "framework/graphics/PixelShaderTechnique_Fixed.h"
#include "framework/graphics/PixelShaderTechnique_Programmable.h"
#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"
#include "framework/graphics/ResourceObject_DecalData.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_DynamicTexture_2DVectorGraphicsScene.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/graphics/ResourceObject_FontBase.h"
#include "framework/graphics/ResourceObject_GraphicsObject.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_MeshColorData.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMeshColorData.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_SkeletalMesh.h"
#include "framework/graphics/ResourceObject_SkeletalMeshBase.h"
#include "framework/graphics/ResourceObject_Starfield.h"
#include "framework/graphics/ResourceObject_Terrain.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/graphics/ShaderTechnique.h"
#include "framework/graphics/SkyBox.h"
#include "framework/input/GameInput.h"
#include "framework/input/GameplayUserAction.h"
#include "framework/input/GameplayUserAction_Attack.h"
#include "framework/input/GameplayUserAction_DoInteraction.h"
#include "framework/input/GameplayUserAction_Doodle.h"
#include "framework/input/GameplayUserAction_DropItem.h"
#include "framework/input/GameplayUserAction_Jump.h"
#include "framework/input/GameplayUserAction_PauseGame.h"
#include "framework/input/GameplayUserAction_ReloadResources.h"
#include "framework/input/GameplayUserAction_Roll.h"
#include "framework/input/GameplayUserAction_SecondaryAttack.h"
#include "framework/input/GameplayUserAction_ShowInventory.h"
#include "framework/input/GameplayUserAction_StartFire.h"
#include "framework/input/GameplayUserAction_StartInteraction.h"
#include "framework/input/GameplayUserAction_StopFire.h"
#include "framework/input/GameplayUserAction_StopInteraction.h"
#include "framework/input/InputDevice.h"
#include "framework/input/InputDevice_DirectKeyboard.h"
#include "framework/input/InputDevice_IPhoneTouch.h"
#include "framework/input/InputDevice_Mouse.h"
#include "framework/input/InputDevice_PlatformNative.h"
#include "framework/input/InputDevice_Stylus.h"
#include "framework/input/InputDevice_Wiimote.h"
#include "framework/input/InputDevice_WinJoystick.h"
#include "framework/io/FileReaders/FileReader_2DAnimationSet.h"
#include "framework/io/FileReaders/FileReader_2DTileMap.h"
#include "framework/io/FileReaders/FileReader_2DTileSheet.h"
#include "framework/io/FileReaders/FileReader_ABC.h"
#include "framework/io/FileReaders/FileReader_AsciiMesh.h"
#include "framework/io/FileReaders/FileReader_AsciiSkeletalAnimation.h"
#include "framework/io/FileReaders/FileReader_AudioSamplePlayer.h"
#include "framework/io/FileReaders/FileReader_DecalData.h"
#include "framework/io/FileReaders/FileReader_DialogueTree.h"
#include "framework/io/FileReaders/FileReader_DynamicTexture.h"
#include "framework/io/FileReaders/FileReader_Flipbook.h"
#include "framework/io/FileReaders/FileReader_Heightmap.h"
#include "framework/io/FileReaders/FileReader_LuaScript.h"
#include "framework/io/FileReaders/FileReader_Material.h"
#include "framework/io/FileReaders/FileReader_MeshVertexColors.h"
#include "framework/io/FileReaders/FileReader_OBJ.h"
#include "framework/io/FileReaders/FileReader_OGG.h"
#include "framework/io/FileReaders/FileReader_ObjectTemplate.h"
#include "framework/io/FileReaders/FileReader_PNG.h"
#include "framework/io/FileReaders/FileReader_PVR.h"
#include "framework/io/FileReaders/FileReader_ParticleSystem.h"
#include "framework/io/FileReaders/FileReader_PathData.h"
#include "framework/io/FileReaders/FileReader_PhysicsMaterial.h"
#include "framework/io/FileReaders/FileReader_RawData.h"
#include "framework/io/FileReaders/FileReader_Shader.h"
#include "framework/io/FileReaders/FileReader_StreamingAudio.h"
#include "framework/io/FileReaders/FileReader_StreamingWAV.h"
#include "framework/io/FileReaders/FileReader_TGA.h"
#include "framework/io/FileReaders/FileReader_TTF.h"
#include "framework/io/FileReaders/FileReader_Terrain.h"
#include "framework/io/FileReaders/FileReader_TerrainMaterial.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "framework/components/GameComponents/OnlinePlatform.h"
#include "framework/components/GameComponents/OnlinePlatform_HVK.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/GameComponent_PhysicsSystem_Simple.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/ResourceObject_CollisionMesh.h"
#include "framework/physics/ResourceObject_CollisionMesh2D.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"
#include "framework/physics/Simple/PhysicsWorld_Simple.h"
#include "framework/worldobjects/WorldObject_Group.h"
#include "framework/worldobjects/WorldObject_GroupBase.h"
#include "framework/worldobjects/WorldObject_Path.h"
#include "framework/worldobjects/WorldObject_Prefab.h"

// [SECTION] Records and factories

IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_Camera, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_Camera(Class_CGraphicsObject_Camera.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CStandardCamera, &Class_CWorldObject,
                              return new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CPlayerCamera, &Class_CStandardCamera,
                              return new CPlayerCamera(Class_CPlayerCamera.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CInputDevice, &Class_CObjectBase,
                              return new CInputDevice(Class_CInputDevice.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Script, &Class_CObjectComponentBase,
                              return new CObjectComponent_Script(Class_CObjectComponent_Script.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_Script, &Class_CGameComponent,
                              return new CGameComponent_Script(Class_CGameComponent_Script.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_PlayerInput, &Class_CObjectComponentBase,
                              return new CObjectComponent_PlayerInput(Class_CObjectComponent_PlayerInput.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObject_GroupBase, &Class_CWorldObject,
                              return new CWorldObject_GroupBase(Class_CWorldObject_GroupBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObject_Group, &Class_CWorldObject_GroupBase,
                              return new CWorldObject_Group(Class_CWorldObject_Group.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObject_Prefab, &Class_CWorldObject_GroupBase,
                              return new CWorldObject_Prefab(Class_CWorldObject_Prefab.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_DecalData, &Class_CResourceObject,
                              CResourceObject_DecalData* made = new CResourceObject_DecalData(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameInput, &Class_CGameComponent,
                              return new CGameInput(Class_CGameInput.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CPlayer, &Class_CObjectBase, return new CPlayer(CString("DefaultPlayer"), true);)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_PlayerManager, &Class_CGameComponent,
                              return new CGameComponent_PlayerManager(Class_CGameComponent_PlayerManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_ViewManager, &Class_CGameComponent,
                              return new CGameComponent_ViewManager(Class_CGameComponent_ViewManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_WorldManager, &Class_CGameComponent,
                              return new CGameComponent_WorldManager(Class_CGameComponent_WorldManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_FileIOManager, &Class_CGameComponent,
                              return new CGameComponent_FileIOManager(Class_CGameComponent_FileIOManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_Test, &Class_CGameComponent,
                              return new CGameComponent_Test(Class_CGameComponent_Test.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_Cursor, &Class_CGameComponent,
                              return new CGameComponent_Cursor(Class_CGameComponent_Cursor.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObjectBase, &Class_CObjectBase,
                              return new CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_GraphicShapeBase, &Class_CObjectComponentBase,
                              return nullptr;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_GraphicsObject, &Class_CResourceObject,
                              CResourceObject_GraphicsObject* made = new CResourceObject_GraphicsObject(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_Material, &Class_CResourceObject,
                              return new CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_Shader, &Class_CResourceObject,
                              CResourceObject_Shader* made = new CResourceObject_Shader(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CShaderTechnique, &Class_CObjectBase,
                              return new CShaderTechnique(Class_CShaderTechnique.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CPixelShaderTechnique_Fixed, &Class_CShaderTechnique,
                              return new CPixelShaderTechnique_Fixed(Class_CPixelShaderTechnique_Fixed.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CPixelShaderStage_FixedFunction, &Class_CObjectBase,
                              return new CPixelShaderStage_FixedFunction(Class_CPixelShaderStage_FixedFunction.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_Debug, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_Debug(Class_CGraphicsObject_Debug.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_Light, &Class_CObjectBase,
                              return new CGraphicsObject_Light(Class_CGraphicsObject_Light.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_Plane, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_Plane();)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_Shape2D, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_Shape2D(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_SimpleBillboard, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_SimpleBillboard(Class_CGraphicsObject_SimpleBillboard.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_ReRenderer, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_ReRenderer(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_Text2D, &Class_CGraphicsObject_Shape2D,
                              return new CGraphicsObject_Text2D(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_DebugText, &Class_CGraphicsObject_Shape2D,
                              return new CGraphicsObject_DebugText();)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_FontBase, &Class_CResourceObject,
                              CResourceObject_FontBase* made = new CResourceObject_FontBase(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_Font, &Class_CResourceObject_FontBase,
                              CResourceObject_Font* made = new CResourceObject_Font();
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_ScalableFont, &Class_CResourceObject_FontBase,
                              CResourceObject_ScalableFont* made = new CResourceObject_ScalableFont();
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_GraphicShape, &Class_CObjectComponent_GraphicShapeBase,
                              return new CObjectComponent_GraphicShape(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_LightSource, &Class_CObjectComponent_GraphicShapeBase,
                              return new CObjectComponent_LightSource(Class_CObjectComponent_LightSource.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_Mesh, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_Mesh(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Mesh, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_Mesh(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_GraphicPlane, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_GraphicPlane(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_Texture, &Class_CResourceObject,
                              CResourceObject_Texture* made = new CResourceObject_Texture(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_DynamicTexture, &Class_CResourceObject_Texture,
                              CResourceObject_DynamicTexture* made = new CResourceObject_DynamicTexture(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_DynamicTexture_2DVectorGraphicsScene, &Class_CResourceObject_DynamicTexture,
                              CResourceObject_DynamicTexture_2DVectorGraphicsScene* made = new CResourceObject_DynamicTexture_2DVectorGraphicsScene(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_FlipbookTexture, &Class_CResourceObject_Texture,
                              return new CResourceObject_FlipbookTexture(CString::EmptyString);)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_FlipbookTextureInstance, &Class_CResourceObject_Texture,
                              CResourceObject_FlipbookTextureInstance* made = new CResourceObject_FlipbookTextureInstance(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_2DVectorGraphicsScene, &Class_CResourceObject,
                              CResourceObject_2DVectorGraphicsScene* made = new CResourceObject_2DVectorGraphicsScene(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_DialogueTree, &Class_CResourceObject,
                              CResourceObject_DialogueTree* made = new CResourceObject_DialogueTree(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_PlayerInformationSystem, &Class_CGameComponent,
                              return new CGameComponent_PlayerInformationSystem(Class_CGameComponent_PlayerInformationSystem.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_DebugRenderer, &Class_CObjectComponentBase,
                              return new CObjectComponent_DebugRenderer(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_MusicPlayer, &Class_CObjectComponentBase,
                              return new CObjectComponent_MusicPlayer(Class_CObjectComponent_MusicPlayer.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_AudioSystem, &Class_CGameComponent,
                              return new CGameComponent_AudioSystem(Class_CGameComponent_AudioSystem.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAudioObjectBase, &Class_CObjectBase,
                              return nullptr;)
IMPLEMENT_OBJECT_CLASS_RECORD(CAudioObject_SoundSource, &Class_CAudioObjectBase,
                              return new CAudioObject_SoundSource(Class_CAudioObject_SoundSource.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAudioObject_SoundSource_Buffer, &Class_CAudioObject_SoundSource,
                              return nullptr;)
IMPLEMENT_OBJECT_CLASS_RECORD(CAudioObject_Channel, &Class_CAudioObject_SoundSource,
                              return new CAudioObject_Channel(Class_CAudioObject_Channel.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_AudioDataBase, &Class_CResourceObject,
                              return new CResourceObject_AudioDataBase(CString::EmptyString);)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_AudioData, &Class_CResourceObject_AudioDataBase,
                              return new CResourceObject_AudioData(CString::EmptyString);)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_StreamingAudioData, &Class_CResourceObject_AudioDataBase,
                              return new CResourceObject_StreamingAudioData(CString::EmptyString);)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_AudioSource, &Class_CObjectComponentBase,
                              return new CObjectComponent_AudioSource(Class_CObjectComponent_AudioSource.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_SkeletalMesh, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_SkeletalMesh(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_SegmentedMesh, &Class_CGraphicsObject_SkeletalMesh,
                              return new CGraphicsObject_SegmentedMesh(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_RawTriangleMesh, &Class_CResourceObject,
                              CResourceObject_RawTriangleMesh* made = new CResourceObject_RawTriangleMesh(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_TriangleMesh, &Class_CResourceObject,
                              CResourceObject_TriangleMesh* made = new CResourceObject_TriangleMesh(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_MeshColorData, &Class_CResourceObject,
                              CResourceObject_MeshColorData* made = new CResourceObject_MeshColorData(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_SkeletalMeshBase, &Class_CResourceObject,
                              CResourceObject_SkeletalMeshBase* made = new CResourceObject_SkeletalMeshBase(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_RawSegmentedMesh, &Class_CResourceObject_SkeletalMeshBase,
                              CResourceObject_RawSegmentedMesh* made = new CResourceObject_RawSegmentedMesh(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_SkeletalMesh, &Class_CResourceObject_SkeletalMeshBase,
                              CResourceObject_SkeletalMesh* made = new CResourceObject_SkeletalMesh(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_SegmentedMeshColorData, &Class_CResourceObject_SkeletalMeshBase,
                              CResourceObject_SegmentedMeshColorData* made = new CResourceObject_SegmentedMeshColorData(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_SegmentedMesh, &Class_CResourceObject_SkeletalMesh,
                              CResourceObject_SegmentedMesh* made = new CResourceObject_SegmentedMesh(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_SkeletalMesh, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_SkeletalMesh(Class_CObjectComponent_SkeletalMesh.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_AnimationSet, &Class_CResourceObject,
                              CResourceObject_AnimationSet* made = new CResourceObject_AnimationSet(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationBlendTree, &Class_CObjectBase,
                              return new CAnimationBlendTree(Class_CAnimationBlendTree.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSequenceBase, &Class_CObjectBase,
                              return nullptr;)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSequence, &Class_CAnimationSequenceBase,
                              return new CAnimationSequence(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_Base, &Class_CObjectBase,
                              return new CAnimationSource_Base(Class_CAnimationSource_Base.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_Test, &Class_CAnimationSource_Base,
                              return new CAnimationSource_Test(Class_CAnimationSource_Base.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_BlendList, &Class_CAnimationSource_Base,
                              return new CAnimationSource_BlendList(Class_CAnimationSource_BlendList.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_Sequence, &Class_CAnimationSource_Base,
                              return new CAnimationSource_Sequence(Class_CAnimationSource_Base.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_SkeletalControl, &Class_CAnimationSource_Base,
                              return new CAnimationSource_SkeletalControl(Class_CAnimationSource_SkeletalControl.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_SingleBoneControl, &Class_CAnimationSource_SkeletalControl,
                              return new CAnimationSource_SingleBoneControl(Class_CAnimationSource_SingleBoneControl.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_RollMovement, &Class_CAnimationSource_SkeletalControl,
                              return new CAnimationSource_RollMovement(Class_CAnimationSource_RollMovement.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_WeaponAim, &Class_CAnimationSource_SingleBoneControl,
                              return new CAnimationSource_WeaponAim(Class_CAnimationSource_WeaponAim.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_SingleActiveBlendList, &Class_CAnimationSource_BlendList,
                              return new CAnimationSource_SingleActiveBlendList(Class_CAnimationSource_SingleActiveBlendList.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_BlendBySpeed, &Class_CAnimationSource_SingleActiveBlendList,
                              return new CAnimationSource_BlendBySpeed(Class_CAnimationSource_BlendBySpeed.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_BlendByBipedPhysicsMode, &Class_CAnimationSource_SingleActiveBlendList,
                              return new CAnimationSource_BlendByBipedPhysicsMode(Class_CAnimationSource_BlendByBipedPhysicsMode.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_BlendByZVelocity, &Class_CAnimationSource_SingleActiveBlendList,
                              return new CAnimationSource_BlendByZVelocity(Class_CAnimationSource_BlendByZVelocity.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_BlendSubSkeleton, &Class_CAnimationSource_BlendList,
                              return new CAnimationSource_BlendSubSkeleton(Class_CAnimationSource_BlendSubSkeleton.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAnimationSource_BlendByFiring, &Class_CAnimationSource_BlendSubSkeleton,
                              return new CAnimationSource_BlendByFiring(Class_CAnimationSource_BlendByFiring.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_2DAnimationSet, &Class_CResourceObject,
                              CResourceObject_2DAnimationSet* made = new CResourceObject_2DAnimationSet(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(C2DAnimationTree, &Class_CObjectBase,
                              return new C2DAnimationTree(Class_C2DAnimationTree.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(C2DAnimationSequence, &Class_CAnimationSequenceBase,
                              return new C2DAnimationSequence(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(C2DAnimationSource_Base, &Class_CObjectBase,
                              return new C2DAnimationSource_Base(Class_C2DAnimationSource_Base.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(C2DAnimationSource_Sequence, &Class_C2DAnimationSource_Base,
                              return new C2DAnimationSource_Sequence(Class_C2DAnimationSource_Base.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(C2DAnimationSource_MultiAngleSequence, &Class_C2DAnimationSource_Sequence,
                              return new C2DAnimationSource_MultiAngleSequence(Class_C2DAnimationSource_Base.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendList, &Class_C2DAnimationSource_Base,
                              return new C2DAnimationSource_BlendList(Class_C2DAnimationSource_BlendList.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendByBipedPhysicsMode, &Class_C2DAnimationSource_BlendList,
                              return new C2DAnimationSource_BlendByBipedPhysicsMode(Class_C2DAnimationSource_BlendByBipedPhysicsMode.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendByZVelocity, &Class_C2DAnimationSource_BlendList,
                              return new C2DAnimationSource_BlendByZVelocity(Class_C2DAnimationSource_BlendByZVelocity.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendBySpeed, &Class_C2DAnimationSource_BlendList,
                              return new C2DAnimationSource_BlendBySpeed(Class_C2DAnimationSource_BlendBySpeed.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_AnimatedBillboard, &Class_CObjectComponent_Icon,
                              return new CObjectComponent_AnimatedBillboard(Class_CObjectComponent_Icon.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_PhysicsSystem_Simple, &Class_CGameComponent_PhysicsSystem,
                              return new CGameComponent_PhysicsSystem_Simple(Class_CGameComponent_PhysicsSystem_Simple.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_PhysicsSystem, &Class_CGameComponent,
                              return nullptr;)
IMPLEMENT_OBJECT_CLASS_RECORD(CPhysicsElementBase, &Class_CObjectBase,
                              return nullptr;)
IMPLEMENT_OBJECT_CLASS_RECORD(CPhysicsWorldBase, &Class_CObjectBase,
                              return nullptr;)
IMPLEMENT_OBJECT_CLASS_RECORD(CPhysicsElement_Simple, &Class_CPhysicsElementBase,
                              return new CPhysicsElement_Simple();)
IMPLEMENT_OBJECT_CLASS_RECORD(CPhysicsWorld_Simple, &Class_CPhysicsWorldBase,
                              return new CPhysicsWorld_Simple(Class_CPhysicsWorld_Simple.GetUniqueObjectName(), 100000.0f, 1000.0f);)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_CollisionMesh, &Class_CObjectBase,
                              CResourceObject_CollisionMesh* made = new CResourceObject_CollisionMesh(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_CollisionMesh2D, &Class_CObjectBase,
                              CResourceObject_CollisionMesh2D* made = new CResourceObject_CollisionMesh2D(CString::EmptyString);
                              made->SetName(Class_CResourceObject_CollisionMesh2D.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_SimplePhysics, &Class_CObjectComponent_Physics,
                              return new CObjectComponent_SimplePhysics(Class_CObjectComponent_SimplePhysics.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CParticleModuleBase, &Class_CObjectBase,
                              return nullptr;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_ParticleSystem, &Class_CResourceObject,
                              CResourceObject_ParticleSystem* made = new CResourceObject_ParticleSystem(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_ParticleSystem, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_ParticleSystem(Class_CGraphicsObject_ParticleSystem.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CParticleEmitterDefinition, &Class_CObjectBase,
                              return new CParticleEmitterDefinition(Class_CParticleEmitterDefinition.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_ParticleSystem, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_ParticleSystem(Class_CObjectComponent_ParticleSystem.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CParticleModule_InitialAge, &Class_CParticleModuleBase,
                              return new CParticleModule_InitialAge(Class_CParticleModule_InitialAge.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CParticleModule_InitialPosition, &Class_CParticleModuleBase,
                              return new CParticleModule_InitialPosition(Class_CParticleModule_InitialPosition.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CParticleModule_InitialVelocity, &Class_CParticleModuleBase,
                              return new CParticleModule_InitialVelocity(Class_CParticleModule_InitialVelocity.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CParticleModule_ConstantSize, &Class_CParticleModuleBase,
                              return new CParticleModule_ConstantSize(Class_CParticleModule_ConstantSize.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CParticleModule_ConstantColor, &Class_CParticleModuleBase,
                              return new CParticleModule_ConstantColor(Class_CParticleModule_ConstantColor.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CParticleModule_ConstantRotation, &Class_CParticleModuleBase,
                              return new CParticleModule_ConstantRotation(Class_CParticleModule_ConstantRotation.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CSkyBox, &Class_CWorldObject,
                              return new CSkyBox(Class_CWorldObject.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_SkyBox, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_SkyBox(Class_CObjectComponent_SkyBox.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_Starfield, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_Starfield(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_Starfield, &Class_CResourceObject,
                              CResourceObject_Starfield* made = new CResourceObject_Starfield(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Starfield, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_Starfield(Class_CObjectComponent_Starfield.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_Heightmap, &Class_CResourceObject,
                              CResourceObject_Heightmap* made = new CResourceObject_Heightmap(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_Terrain, &Class_CResourceObject,
                              CResourceObject_Terrain* made = new CResourceObject_Terrain(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_TerrainMaterial, &Class_CResourceObject,
                              CResourceObject_TerrainMaterial* made = CResourceObject_TerrainMaterial::CreateDefault(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_Heightmap, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_Heightmap(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_HeightmapFragment, &Class_CGraphicsObject_Heightmap,
                              return new CGraphicsObject_HeightmapFragment(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_HeightmapFoliage, &Class_CGraphicsObject_HeightmapFragment,
                              return new CGraphicsObject_HeightmapFoliage(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_Terrain, &Class_CGraphicsObject_Heightmap,
                              return new CGraphicsObject_Terrain(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_TerrainFoliage, &Class_CGraphicsObject_Terrain,
                              return new CGraphicsObject_TerrainFoliage(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapOverlay, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_HeightmapOverlay(Class_CObjectComponent_HeightmapOverlay.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapFoliageOverlay, &Class_CObjectComponent_HeightmapOverlay,
                              return new CObjectComponent_HeightmapFoliageOverlay(Class_CObjectComponent_HeightmapFoliageOverlay.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapMesh, &Class_CObjectComponent_SkeletalMesh,
                              return new CObjectComponent_HeightmapMesh(Class_CObjectComponent_SkeletalMesh.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapPhysics, &Class_CObjectComponent_Physics,
                              return new CObjectComponent_HeightmapPhysics(Class_CObjectComponent_Physics.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapShadowOverlay, &Class_CObjectComponent_HeightmapOverlay,
                              return new CObjectComponent_HeightmapShadowOverlay(Class_CObjectComponent_HeightmapShadowOverlay.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Terrain, &Class_CObjectComponent_SkeletalMesh,
                              return new CObjectComponent_Terrain(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CCamera_FirstPerson, &Class_CPlayerCamera,
                              return new CCamera_FirstPerson(Class_CCamera_FirstPerson.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_FirstPersonInput, &Class_CObjectComponent_PlayerInput,
                              return new CObjectComponent_FirstPersonInput(Class_CObjectComponent_PlayerInput.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_FirstPersonPointerInput, &Class_CObjectComponent_PlayerInput,
                              return new CObjectComponent_FirstPersonPointerInput(Class_CObjectComponent_PlayerInput.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CCamera_ThirdPerson, &Class_CPlayerCamera,
                              return new CCamera_ThirdPerson(Class_CCamera_ThirdPerson.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CCamera_ThirdPersonFixed, &Class_CPlayerCamera,
                              return new CCamera_ThirdPersonFixed(Class_CCamera_ThirdPersonFixed.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_BlobShadowManager, &Class_CGameComponent,
                              return new CGameComponent_BlobShadowManager(Class_CGameComponent_BlobShadowManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_DialogueTreeManager, &Class_CGameComponent,
                              return new CGameComponent_DialogueTreeManager(Class_CGameComponent_DialogueTreeManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_MissionManager, &Class_CGameComponent,
                              return new CGameComponent_MissionManager(Class_CGameComponent_MissionManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_LootManager, &Class_CGameComponent,
                              return new CGameComponent_LootManager(Class_CGameComponent_LootManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_InventoryStoreManager, &Class_CGameComponent,
                              return new CGameComponent_InventoryStoreManager(Class_CGameComponent_InventoryStoreManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_CheckpointManager, &Class_CGameComponent,
                              return new CGameComponent_CheckpointManager(Class_CGameComponent_CheckpointManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_AnimationSystem, &Class_CGameComponent,
                              return new CGameComponent_AnimationSystem(Class_CGameComponent_AnimationSystem.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_AISystem, &Class_CGameComponent,
                              return new CGameComponent_AISystem(Class_CGameComponent_AISystem.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Health, &Class_CObjectComponentBase,
                              return new CObjectComponent_Health(Class_CObjectComponent_Health.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_WorldExitPoint, &Class_CObjectComponentBase,
                              return new CObjectComponent_WorldExitPoint(Class_CObjectComponent_WorldExitPoint.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_WorldEntryPoint, &Class_CObjectComponentBase,
                              return new CObjectComponent_WorldEntryPoint(Class_CObjectComponent_WorldEntryPoint.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_KillTrigger, &Class_CObjectComponentBase,
                              return new CObjectComponent_KillTrigger(Class_CObjectComponentBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_InventoryStore, &Class_CObjectComponent_PlayerInteraction,
                              return new CObjectComponent_InventoryStore(Class_CObjectComponent_InventoryStore.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_SpaceGameInput, &Class_CObjectComponent_PlayerInput,
                              return new CObjectComponent_SpaceGameInput(Class_CObjectComponent_PlayerInput.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_SpaceCameraPhysics, &Class_CObjectComponent_Physics,
                              return new CObjectComponent_SpaceCameraPhysics(Class_CObjectComponent_SpaceCameraPhysics.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CCamera_Rts, &Class_CPlayerCamera,
                              return new CCamera_Rts(Class_CCamera_Rts.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_AircraftPhysics, &Class_CObjectComponent_Physics,
                              return new CObjectComponent_AircraftPhysics(Class_CObjectComponent_Physics.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_BipedPhysics, &Class_CObjectComponent_Physics,
                              return new CObjectComponent_BipedPhysics(Class_CObjectComponent_BipedPhysics.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_CameraPhysics, &Class_CObjectComponent_Physics,
                              return new CObjectComponent_CameraPhysics(Class_CObjectComponent_CameraPhysics.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_BallPhysics, &Class_CObjectComponent_Physics,
                              return new CObjectComponent_BallPhysics(Class_CObjectComponent_BallPhysics.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_2DSideScrollerInput, &Class_CObjectComponent_PlayerInput,
                              return new CObjectComponent_2DSideScrollerInput(Class_CObjectComponent_PlayerInput.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Fog, &Class_CObjectComponentBase,
                              return new CObjectComponent_Fog(Class_CObjectComponent_Fog.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_SplineFollower, &Class_CObjectComponentBase,
                              return new CObjectComponent_SplineFollower(Class_CObjectComponent_SplineFollower.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_PathNode, &Class_CObjectComponentBase,
                              return new CObjectComponent_PathNode(Class_CObjectComponent_PathNode.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_MessageTrigger, &Class_CObjectComponentBase,
                              return new CObjectComponent_MessageTrigger(Class_CObjectComponentBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_CameraHeadTracker, &Class_CObjectComponentBase,
                              return new CObjectComponent_CameraHeadTracker(Class_CObjectComponentBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_CameraBob, &Class_CObjectComponentBase,
                              return new CObjectComponent_CameraBob(Class_CObjectComponent_CameraBob.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_HeadLook, &Class_CObjectComponentBase,
                              return new CObjectComponent_HeadLook(Class_CObjectComponent_HeadLook.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_PlayerInteraction, &Class_CObjectComponentBase,
                              return new CObjectComponent_PlayerInteraction(Class_CObjectComponent_PlayerInteraction.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_DialogueGiver, &Class_CObjectComponent_PlayerInteraction,
                              return new CObjectComponent_DialogueGiver(Class_CObjectComponent_DialogueGiver.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Door, &Class_CObjectComponent_PlayerInteraction,
                              return new CObjectComponent_Door(Class_CObjectComponent_Door.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Perception, &Class_CObjectComponentBase,
                              return new CObjectComponent_Perception(Class_CObjectComponent_Perception.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_DecalReceiver, &Class_CObjectComponent_SkeletalMesh,
                              return new CObjectComponent_DecalReceiver(Class_CObjectComponent_DecalReceiver.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Inventory, &Class_CObjectComponentBase,
                              return new CObjectComponent_Inventory(Class_CObjectComponent_Inventory.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_LootInventory, &Class_CObjectComponent_Inventory,
                              return new CObjectComponent_LootInventory(Class_CObjectComponent_LootInventory.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_InventoryContainer, &Class_CObjectComponent_PlayerInteraction,
                              return new CObjectComponent_InventoryContainer(Class_CObjectComponent_InventoryContainer.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_InventoryItem, &Class_CObjectComponent_PlayerInteraction,
                              return new CObjectComponent_InventoryItem(Class_CObjectComponent_InventoryItem.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_CameraShaker, &Class_CObjectComponentBase,
                              return new CObjectComponent_CameraShaker(Class_CObjectComponent_CameraShaker.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Persistant, &Class_CObjectComponentBase,
                              return new CObjectComponent_Persistant(Class_CObjectComponent_Persistant.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_ActionManager, &Class_CObjectComponentBase,
                              return new CObjectComponent_ActionManager(Class_CObjectComponent_ActionManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_PVSVolume, &Class_CObjectComponentBase,
                              return new CObjectComponent_PVSVolume(Class_CObjectComponent_PVSVolume.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_DynamicAvoidanceObstacle, &Class_CObjectComponentBase,
                              return new CObjectComponent_DynamicAvoidanceObstacle(Class_CObjectComponent_DynamicAvoidanceObstacle.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_CustomizableAvatar, &Class_CObjectComponentBase,
                              return new CObjectComponent_CustomizableAvatar(Class_CObjectComponent_CustomizableAvatar.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_WorldBackground, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_WorldBackground(Class_CObjectComponent_WorldBackground.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Checkpoint, &Class_CObjectComponentBase,
                              return new CObjectComponent_Checkpoint();)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_AutoPickup, &Class_CObjectComponentBase,
                              return new CObjectComponent_AutoPickup(Class_CObjectComponent_AutoPickup.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_CameraTrigger, &Class_CObjectComponentBase,
                              return new CObjectComponent_CameraTrigger(Class_CObjectComponentBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_2DTileMap, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_2DTileMap(Class_CObjectComponent_2DTileMap.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_2DTileMapPhysics, &Class_CObjectComponent_Physics,
                              return new CObjectComponent_2DTileMapPhysics(Class_CObjectComponent_2DTileMapPhysics.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction, &Class_CObjectBase,
                              return new CGameplayUserAction(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_Jump, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_Jump(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_Roll, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_Roll(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_Attack, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_Attack(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_StartFire, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_StartFire(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_StopFire, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_StopFire(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_SecondaryAttack, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_SecondaryAttack(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_DropItem, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_DropItem(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_ShowInventory, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_ShowInventory(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_Doodle, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_Doodle(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CMessage_AttackTarget, &Class_CMessageBase,
                              return new CMessage_AttackTarget(Class_CMessage_AttackTarget.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CMessage_SetTarget, &Class_CMessageBase,
                              return new CMessage_SetTarget(Class_CMessage_SetTarget.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CMessage_PlayerInteraction, &Class_CMessageBase,
                              return new CMessage_PlayerInteraction(Class_CMessage_PlayerInteraction.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_2DTileSheet, &Class_CResourceObject,
                              CResourceObject_2DTileSheet* made = new CResourceObject_2DTileSheet(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_2DTileMap, &Class_CResourceObject,
                              CResourceObject_2DTileMap* made = new CResourceObject_2DTileMap(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_PathingSystem, &Class_CGameComponent,
                              return new CGameComponent_PathingSystem(Class_CGameComponent_PathingSystem.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_AIBrain, &Class_CObjectComponentBase,
                              return new CObjectComponent_AIBrain(Class_CObjectComponentBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_PathPlanner, &Class_CObjectComponentBase,
                              return new CObjectComponent_PathPlanner(Class_CObjectComponent_PathPlanner.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_PatrolRoute, &Class_CObjectComponentBase,
                              return new CObjectComponent_PatrolRoute(Class_CObjectComponent_PatrolRoute.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObject_Path, &Class_CWorldObject,
                              return new CWorldObject_Path(Class_CWorldObject_Path.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CWorldObject_PathData, &Class_CWorldObjectBase,
                              return new CWorldObject_PathData(Class_CWorldObject_PathData.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_PathData, &Class_CResourceObject,
                              CResourceObject_PathData* made = new CResourceObject_PathData(CString::EmptyString);
                              made->SetName(Class_CResourceObject.GetUniqueObjectName());
                              return made;)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalBase, &Class_CObjectBase,
                              return new CAIGoalBase(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoal_Null, &Class_CAIGoalBase,
                              return new CAIGoal_Null(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoal_FollowPath, &Class_CAIGoalBase,
                              return new CAIGoal_FollowPath(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoal_GotoPosition, &Class_CAIGoalBase,
                              return new CAIGoal_GotoPosition(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoal_GotoTargetObject, &Class_CAIGoal_GotoPosition,
                              return new CAIGoal_GotoTargetObject(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoal_ChooseWaypoint, &Class_CAIGoalBase,
                              return new CAIGoal_ChooseWaypoint(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoal_FollowRoute, &Class_CAIGoal_ChooseWaypoint,
                              return new CAIGoal_FollowRoute(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoal_PerformAction, &Class_CAIGoalBase,
                              return new CAIGoal_PerformAction(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluatorBase, &Class_CObjectBase,
                              return nullptr;)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GotoScriptedTarget, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_GotoScriptedTarget(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_WaitForPlayer, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_WaitForPlayer(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_Idle, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_Idle(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_MeleeCombat, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_MeleeCombat(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GotoSleep, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_GotoSleep(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_Sleep, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_Sleep(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_WakeUp, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_WakeUp(Class_CObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_RumbleSource, &Class_CObjectComponentBase,
                              return new CObjectComponent_RumbleSource(Class_CObjectComponent_RumbleSource.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_RumbleManager, &Class_CGameComponent,
                              return new CGameComponent_RumbleManager(Class_CGameComponent_RumbleManager.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CInputDevice_PlatformNative, &Class_CInputDevice,
                              return new CInputDevice_PlatformNative(Class_CInputDevice_PlatformNative.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CInputDevice_WinJoystick, &Class_CInputDevice,
                              return new CInputDevice_WinJoystick(Class_CInputDevice_WinJoystick.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CInputDevice_Wiimote, &Class_CInputDevice,
                              return new CInputDevice_Wiimote(Class_CInputDevice_Wiimote.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CInputDevice_DirectKeyboard, &Class_CInputDevice,
                              return new CInputDevice_DirectKeyboard(Class_CInputDevice_DirectKeyboard.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CInputDevice_Mouse, &Class_CInputDevice,
                              return new CInputDevice_Mouse(Class_CInputDevice_Mouse.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CInputDevice_Stylus, &Class_CInputDevice,
                              return new CInputDevice_Stylus(Class_CInputDevice_Stylus.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CInputDevice_IPhoneTouch, &Class_CInputDevice,
                              return new CInputDevice_IPhoneTouch(Class_CInputDevice_IPhoneTouch.GetUniqueObjectName());)

// [SECTION] Held classes; the last one pushed heads the list

static CClassHolder ClassHolderCMessageBase(Class_CMessageBase);
// Built for its side effect alone: constructing the holder adds the record to the list, and no
// code here reads the variable by name. Deleting a line that looks unused therefore drops the
// class from the list. To add a class, include its header, which declares Class_<name>, and add
// one line of this shape.
static CClassHolder ClassHolderCResourceObject_ObjectTemplate(Class_CResourceObject_ObjectTemplate);
// Statics of one source file are constructed from top to bottom, so the order of these lines is
// the order of pushing. Moving a line compiles and links as before but changes the place of the
// class in the list.
static CClassHolder ClassHolderCMessage_Activate(Class_CMessage_Activate);
// The message classes are split between two mechanisms. The base, Activate, Deactivate and Order
// are held in this block, while AttackTarget, SetTarget and PlayerInteraction have their records
// and factories above and point to Class_CMessageBase as parent.
static CClassHolder ClassHolderCMessage_Deactivate(Class_CMessage_Deactivate);
// This is the game component; COnlinePlatform and COnlinePlatform_HVK, held a little further down,
// are separate classes with records of their own. All three need their line, since one does not
// stand for another.
static CClassHolder ClassHolderCGameComponent_OnlinePlatform(Class_CGameComponent_OnlinePlatform);
// Naming Class_CGameComponent_DownloadManager makes this object file refer to a symbol defined
// elsewhere. When the framework is linked as a static library, such a reference is what makes the
// linker take in the object file that defines the record; without one, a class known only by name
// at run time could be left out of the program.
static CClassHolder ClassHolderCGameComponent_DownloadManager(Class_CGameComponent_DownloadManager);
// A class belongs either in the record section above or in this block, not in both. The record
// already has one definition in the class's own source, so adding an IMPLEMENT_OBJECT_CLASS_RECORD
// for it here would define the same symbol twice and fail at link time.
static CClassHolder ClassHolderCGameComponent_AdManager(Class_CGameComponent_AdManager);
// The cameras are divided as well: CStandardCamera, CPlayerCamera and the first person, third
// person, fixed third person and Rts cameras have factories above, while the group and the
// tracking camera are only held here.
static CClassHolder ClassHolderCCameraGroup(Class_CCameraGroup);
static CClassHolder ClassHolderCTrackingCamera(Class_CTrackingCamera);
// This is a component class and not one of the camera objects recorded above. The graphics side
// has a third class, CGraphicsObject_Camera, whose record opens the record section, so check the
// full name before changing a camera entry.
static CClassHolder ClassHolderCObjectComponent_Camera(Class_CObjectComponent_Camera);
// Held here although other input components, such as CObjectComponent_FirstPersonInput, have their
// record above with Class_CObjectComponent_PlayerInput as parent. The parent of a held class is
// set where its record is defined and cannot be read from this block.
static CClassHolder ClassHolderCObjectComponent_DebugCameraInput(Class_CObjectComponent_DebugCameraInput);
// Holding the class does not make its files loadable. Loading depends on the reader objects that
// RegisterDefaultFileReaders hands to the resource manager, so a new resource type usually needs
// an entry in both places.
static CClassHolder ClassHolderCResourceObject_Script(Class_CResourceObject_Script);
static CClassHolder ClassHolderCResourceObject_RawData(Class_CResourceObject_RawData);
// The variable names follow one pattern, "ClassHolder" plus the class name. Because of that,
// listing a class twice in this file gives two variables of the same name and stops the build,
// instead of putting a duplicate into the list.
static CClassHolder ClassHolderCOnlinePlatform(Class_COnlinePlatform);
// The keyword static gives each holder internal linkage, so another source file may define a
// holder of the same name without a clash at link time. Two files holding the same class would
// then both push it, and the compiler would not notice.
static CClassHolder ClassHolderCOnlinePlatform_HVK(Class_COnlinePlatform_HVK);
// Another game component that stands apart from the three further up. The block is not sorted by
// kind, so search for the full class name before concluding that a class is not listed.
static CClassHolder ClassHolderCGameComponent_PerformanceProfiler(Class_CGameComponent_PerformanceProfiler);
// Also the parent of CObjectComponent_AnimatedBillboard, whose record above stores
// &Class_CObjectComponent_Icon and whose factory asks this record for the unique name. An animated
// billboard made through its record is therefore named by the icon's record and not by its own.
static CClassHolder ClassHolderCObjectComponent_Icon(Class_CObjectComponent_Icon);
// Distinct from CObjectComponent_AnimatedBillboard, whose parent is the icon component and not
// this class. A change made here for billboards does not reach the animated ones through
// inheritance.
static CClassHolder ClassHolderCObjectComponent_Billboard(Class_CObjectComponent_Billboard);
// The fixed-function counterpart, CPixelShaderTechnique_Fixed, has its record and factory above
// with Class_CShaderTechnique as parent. Only the programmable technique depends on a record
// defined elsewhere.
static CClassHolder ClassHolderCPixelShaderTechnique_Programmable(Class_CPixelShaderTechnique_Programmable);
// CAudioObject_SoundSource_Buffer has a record above whose factory returns nullptr, so creating an
// object through that record yields nothing. The static, streaming and file streaming sources held
// here are classes with records of their own.
static CClassHolder ClassHolderCAudioObject_SoundSource_StaticBuffer(Class_CAudioObject_SoundSource_StaticBuffer);
static CClassHolder ClassHolderCAudioObject_SoundSource_StreamingBuffer(Class_CAudioObject_SoundSource_StreamingBuffer);
static CClassHolder ClassHolderCAudioObject_SoundSource_OSFileStreaming(Class_CAudioObject_SoundSource_OSFileStreaming);
// The record is used twice in this file: this holder lists the class, and the last but one of the
// default converters names it as the target for CResourceObject_AudioData. Removing the holder
// would leave the converter working but take the class off the list.
static CClassHolder ClassHolderCResourceObject_AudioSamplePlayer(Class_CResourceObject_AudioSamplePlayer);
// First of nine consecutive sampler playback node classes. No common base of theirs has a holder
// or a record in this file, so the list shows the node kinds but not how they are related.
static CClassHolder ClassHolderCAudioSamplerPlaybackNode_Mixer(Class_CAudioSamplerPlaybackNode_Mixer);
// The node is a different class from the resource CResourceObject_AudioSamplePlayer held just
// before the nodes, though both deal in samples by name.
static CClassHolder ClassHolderCAudioSamplerPlaybackNode_Sample(Class_CAudioSamplerPlaybackNode_Sample);
static CClassHolder ClassHolderCAudioSamplerPlaybackNode_KeyRanges(Class_CAudioSamplerPlaybackNode_KeyRanges);
// Two selecting nodes exist, this one and SelectRandom at the end of the group. They are
// registered separately, so a choice by property and a random choice are different classes and not
// modes of one.
static CClassHolder ClassHolderCAudioSamplerPlaybackNode_SelectByProperty(Class_CAudioSamplerPlaybackNode_SelectByProperty);
static CClassHolder ClassHolderCAudioSamplerPlaybackNode_VolumeFromVelocity(Class_CAudioSamplerPlaybackNode_VolumeFromVelocity);
static CClassHolder ClassHolderCAudioSamplerPlaybackNode_RandomPitchScale(Class_CAudioSamplerPlaybackNode_RandomPitchScale);
// The pitch scale comes in three node classes: from the note, from a property, and random. Each
// has its own record, so renaming or retiring one leaves the other two entries untouched.
static CClassHolder ClassHolderCAudioSamplerPlaybackNode_PitchScaleFromNote(Class_CAudioSamplerPlaybackNode_PitchScaleFromNote);
static CClassHolder ClassHolderCAudioSamplerPlaybackNode_PitchScaleFromProperty(Class_CAudioSamplerPlaybackNode_PitchScaleFromProperty);
static CClassHolder ClassHolderCAudioSamplerPlaybackNode_SelectRandom(Class_CAudioSamplerPlaybackNode_SelectRandom);
// Mind the spelling: this class is CAudioSequenceFilter_MidiInput, while the two test filters
// below are CAudioSequencerFilter, with an r. The identifiers have to match the records letter for
// letter, so making the names uniform here alone breaks the build.
static CClassHolder ClassHolderCAudioSequenceFilter_MidiInput(Class_CAudioSequenceFilter_MidiInput);
// A game component placed among the audio classes it goes with. The general audio component,
// CGameComponent_AudioSystem, is a separate class with its record and factory above.
static CClassHolder ClassHolderCGameComponent_AudioSequencer(Class_CGameComponent_AudioSequencer);
static CClassHolder ClassHolderCAudioFilterChain(Class_CAudioFilterChain);
// The one widget component that stands outside the long run of CUIWidgetComponent classes further
// down. With the 33 listed there it makes 34, which equals the number of widget component headers
// included at the top.
static CClassHolder ClassHolderCUIWidgetComponent_SendMidiMessage(Class_CUIWidgetComponent_SendMidiMessage);
// The two filters with Test in their names are held like any other class, without a preprocessor
// condition, so they are in the list in each build configuration that compiles this block.
static CClassHolder ClassHolderCAudioSequencerFilter_TestMidiGen(Class_CAudioSequencerFilter_TestMidiGen);
static CClassHolder ClassHolderCAudioSequencerFilter_TestTriggerSound(Class_CAudioSequencerFilter_TestTriggerSound);
// A user interface class kept beside the audio entries. Together with the MIDI message component
// above it, it is easy to overlook when the UI classes further down are changed as a group.
static CClassHolder ClassHolderCUIPianoKeyboard(Class_CUIPianoKeyboard);
// The other skeletal controls, such as CAnimationSource_SingleBoneControl and
// CAnimationSource_RollMovement, have their records above under
// Class_CAnimationSource_SkeletalControl. IKControl and Trail are animation sources whose records
// are defined with the classes themselves.
static CClassHolder ClassHolderCAnimationSource_IKControl(Class_CAnimationSource_IKControl);
static CClassHolder ClassHolderCAnimationSource_Trail(Class_CAnimationSource_Trail);
// Eight records above name this one as parent: simple, heightmap, space camera, aircraft, biped,
// camera, ball and 2D tile map physics. They store only its address, which is valid before the
// object behind it is constructed, so the order in which the source files are initialised does not
// matter for that link.
static CClassHolder ClassHolderCObjectComponent_Physics(Class_CObjectComponent_Physics);
// Settings for the physics of a world are a component class here. The physics worlds themselves,
// CPhysicsWorldBase and CPhysicsWorld_Simple, have records above, and the base has a factory that
// returns nullptr.
static CClassHolder ClassHolderCObjectComponent_WorldPhysicsSettings(Class_CObjectComponent_WorldPhysicsSettings);
// The particle modules are divided between the two sections. Six have factories above, for initial
// age, position and velocity and for constant size, colour and rotation; the ten from here to
// Bounce are held. With the 16 together, no module header included at the top is without an entry.
static CClassHolder ClassHolderCParticleModule_PositionOverTime(Class_CParticleModule_PositionOverTime);
static CClassHolder ClassHolderCParticleModule_SizeOverLife(Class_CParticleModule_SizeOverLife);
// ColorOverLife and ColorOverLifeSimple are two classes with two records. Data that names one of
// them does not select the other, so both entries have to stay for as long as both classes exist.
static CClassHolder ClassHolderCParticleModule_ColorOverLife(Class_CParticleModule_ColorOverLife);
static CClassHolder ClassHolderCParticleModule_ColorOverLifeSimple(Class_CParticleModule_ColorOverLifeSimple);
// Three held modules concern rotation: over life, rate over life and by velocity. A fourth,
// CParticleModule_ConstantRotation, is recorded above under Class_CParticleModuleBase, so work on
// rotation modules touches both sections.
static CClassHolder ClassHolderCParticleModule_RotationOverLife(Class_CParticleModule_RotationOverLife);
static CClassHolder ClassHolderCParticleModule_RotationRateOverLife(Class_CParticleModule_RotationRateOverLife);
static CClassHolder ClassHolderCParticleModule_RotationByVelocity(Class_CParticleModule_RotationByVelocity);
static CClassHolder ClassHolderCParticleModule_Orbit(Class_CParticleModule_Orbit);
static CClassHolder ClassHolderCParticleModule_Force(Class_CParticleModule_Force);
// Last of the held particle modules. Their common base, CParticleModuleBase, is recorded above
// with a factory that returns nullptr, so that record can serve as a parent but does not produce a
// module.
static CClassHolder ClassHolderCParticleModule_Bounce(Class_CParticleModule_Bounce);
// Three player input components are held here: third person, fixed top down and point and click.
// The first person, first person pointer, space game and side scroller ones have factories above,
// which take their unique names from Class_CObjectComponent_PlayerInput.
static CClassHolder ClassHolderCObjectComponent_ThirdPersonInput(Class_CObjectComponent_ThirdPersonInput);
static CClassHolder ClassHolderCObjectComponent_FixedTopDownInput(Class_CObjectComponent_FixedTopDownInput);
static CClassHolder ClassHolderCObjectComponent_PointClickInput(Class_CObjectComponent_PointClickInput);
// CObjectComponent_BlobShadow and CObjectComponent_BlobShadow2 are separate classes, each with its
// own record. The second does not take the place of the first in the list, and both names remain
// known.
static CClassHolder ClassHolderCObjectComponent_BlobShadow(Class_CObjectComponent_BlobShadow);
static CClassHolder ClassHolderCObjectComponent_BlobShadow2(Class_CObjectComponent_BlobShadow2);
// The shadow classes are spread out: the blob shadow manager and the heightmap shadow overlay have
// factories above, while the two blob shadows and the projected mesh shadow are held here.
static CClassHolder ClassHolderCObjectComponent_ProjectedMeshShadow(Class_CObjectComponent_ProjectedMeshShadow);
// The spawner and the spawner pool are two component classes. Each needs its own holder, since
// listing one does nothing for the other.
static CClassHolder ClassHolderCObjectComponent_Spawner(Class_CObjectComponent_Spawner);
static CClassHolder ClassHolderCObjectComponent_SpawnerPool(Class_CObjectComponent_SpawnerPool);
// Recorder and playback are registered as two independent classes, so an object can be given one
// without the other as far as registration is concerned.
static CClassHolder ClassHolderCObjectComponent_DataRecorder(Class_CObjectComponent_DataRecorder);
static CClassHolder ClassHolderCObjectComponent_DataPlayback(Class_CObjectComponent_DataPlayback);
// The projectile, its physics component and the weapons that carry Projectile in their names are
// four different classes. Their entries are not adjacent: the weapon base and the plain weapon
// stand between them.
static CClassHolder ClassHolderCObjectComponent_Projectile(Class_CObjectComponent_Projectile);
static CClassHolder ClassHolderCObjectComponent_ProjectileStreamWeapon(Class_CObjectComponent_ProjectileStreamWeapon);
// The base comes after CObjectComponent_ProjectileStreamWeapon. Holding a class needs no
// particular order between base and derived classes; the records above show the same freedom, with
// CGraphicsObject_Camera recorded well before its parent CGraphicsObjectBase.
static CClassHolder ClassHolderCObjectComponent_WeaponBase(Class_CObjectComponent_WeaponBase);
static CClassHolder ClassHolderCObjectComponent_Weapon(Class_CObjectComponent_Weapon);
static CClassHolder ClassHolderCObjectComponent_ProjectileWeapon(Class_CObjectComponent_ProjectileWeapon);
static CClassHolder ClassHolderCObjectComponent_BeamWeapon(Class_CObjectComponent_BeamWeapon);
static CClassHolder ClassHolderCObjectComponent_ProjectilePhysics(Class_CObjectComponent_ProjectilePhysics);
// Ammunition is a component class of its own and not part of the inventory family, whose
// inventory, loot inventory, container and item records are all above.
static CClassHolder ClassHolderCObjectComponent_Ammo(Class_CObjectComponent_Ammo);
static CClassHolder ClassHolderCObjectComponent_ProceduralMotion(Class_CObjectComponent_ProceduralMotion);
static CClassHolder ClassHolderCObjectComponent_ProceduralColor(Class_CObjectComponent_ProceduralColor);
static CClassHolder ClassHolderCObjectComponent_LensFlare(Class_CObjectComponent_LensFlare);
static CClassHolder ClassHolderCObjectComponent_LensBlob(Class_CObjectComponent_LensBlob);
// The clip plane is a component; the classes with Plane in their names that draw something,
// CGraphicsObject_Plane and CObjectComponent_GraphicPlane, are recorded above and are not related
// to it through any record in this file.
static CClassHolder ClassHolderCObjectComponent_GlobalClipPlane(Class_CObjectComponent_GlobalClipPlane);
// Five user actions are held: the three for interactions, pausing, and reloading resources. The
// base and nine more, from Jump to Doodle, have factories above that take the unique name from
// Class_CObjectBase, so the names of those objects do not tell which action they are.
static CClassHolder ClassHolderCGameplayUserAction_DoInteraction(Class_CGameplayUserAction_DoInteraction);
static CClassHolder ClassHolderCGameplayUserAction_StartInteraction(Class_CGameplayUserAction_StartInteraction);
static CClassHolder ClassHolderCGameplayUserAction_StopInteraction(Class_CGameplayUserAction_StopInteraction);
// An action a player can trigger. The widget component CUIWidgetComponent_PauseWidget, held
// further down, is another class with its own record, so a change to pausing may have to look at
// both.
static CClassHolder ClassHolderCGameplayUserAction_PauseGame(Class_CGameplayUserAction_PauseGame);
static CClassHolder ClassHolderCGameplayUserAction_ReloadResources(Class_CGameplayUserAction_ReloadResources);
// The last of the message classes to be listed, far from the other held messages. Its position has
// no bearing on the three message records above, which depend only on Class_CMessageBase.
static CClassHolder ClassHolderCMessage_Order(Class_CMessage_Order);
// The goal CAIGoal_Idle is held here, while the evaluator CAIGoalEvaluator_Idle has its record and
// factory above. A goal and the evaluator of the same suffix are different classes and need not be
// registered in the same section.
static CClassHolder ClassHolderCAIGoal_Idle(Class_CAIGoal_Idle);
static CClassHolder ClassHolderCAIGoal_FaceObject(Class_CAIGoal_FaceObject);
// The evaluators are divided too. Seven have factories above, among them GotoScriptedTarget,
// MeleeCombat and Sleep; thirteen are held in this run, and the vehicle backup evaluator is listed
// further down by name. Their base, CAIGoalEvaluatorBase, is recorded above with a factory that
// returns nullptr.
static CClassHolder ClassHolderCAIGoalEvaluator_FollowScriptedPath(Class_CAIGoalEvaluator_FollowScriptedPath);
// The reverse of the idle pair: the goal CAIGoal_ChooseWaypoint is recorded above, where it is
// also the parent of CAIGoal_FollowRoute, and only the evaluator is held here.
static CClassHolder ClassHolderCAIGoalEvaluator_ChooseWaypoint(Class_CAIGoalEvaluator_ChooseWaypoint);
static CClassHolder ClassHolderCAIGoalEvaluator_GotoPlayer(Class_CAIGoalEvaluator_GotoPlayer);
// Two evaluators go to a last known location, this one for the player and another, a few lines
// below, for the enemy. The names differ in that one word, so copy them with care.
static CClassHolder ClassHolderCAIGoalEvaluator_GotoPlayerLastKnownLocation(Class_CAIGoalEvaluator_GotoPlayerLastKnownLocation);
static CClassHolder ClassHolderCAIGoalEvaluator_KeepDistanceFromEnemy(Class_CAIGoalEvaluator_KeepDistanceFromEnemy);
static CClassHolder ClassHolderCAIGoalEvaluator_GetOutOfTheWay(Class_CAIGoalEvaluator_GetOutOfTheWay);
static CClassHolder ClassHolderCAIGoalEvaluator_GotoEnemyLastKnownLocation(Class_CAIGoalEvaluator_GotoEnemyLastKnownLocation);
static CClassHolder ClassHolderCAIGoalEvaluator_ShootEnemy(Class_CAIGoalEvaluator_ShootEnemy);
// ShootScriptedTargetPos and ShootScriptedTarget differ only in the suffix and have separate
// records. Swapping or merging the two lines would compile, but the class left out would no longer
// be in the list.
static CClassHolder ClassHolderCAIGoalEvaluator_ShootScriptedTargetPos(Class_CAIGoalEvaluator_ShootScriptedTargetPos);
static CClassHolder ClassHolderCAIGoalEvaluator_ShootScriptedTarget(Class_CAIGoalEvaluator_ShootScriptedTarget);
static CClassHolder ClassHolderCAIGoalEvaluator_FaceEnemy(Class_CAIGoalEvaluator_FaceEnemy);
// The goal CAIGoal_PerformAction has its record and factory above; this line adds only the
// evaluator. Removing the evaluator leaves the goal available through its own record.
static CClassHolder ClassHolderCAIGoalEvaluator_PerformAction(Class_CAIGoalEvaluator_PerformAction);
static CClassHolder ClassHolderCAIGoalEvaluator_SelfDestruct(Class_CAIGoalEvaluator_SelfDestruct);
// The four modifier classes without a suffix come first: steering, goto, arrival test and compute
// destination. The suffixed ones follow below, and since a line mentions one record only, the
// block does not state which of them derive from these four.
static CClassHolder ClassHolderCAISteeringModifier(Class_CAISteeringModifier);
static CClassHolder ClassHolderCAIGotoModifier(Class_CAIGotoModifier);
static CClassHolder ClassHolderCAIArrivalTestModifier(Class_CAIArrivalTestModifier);
static CClassHolder ClassHolderCAIComputeDestinationModifier(Class_CAIComputeDestinationModifier);
static CClassHolder ClassHolderCAISteeringModifier_Simple(Class_CAISteeringModifier_Simple);
// Simple and SimplePID are two steering classes with two records, so a controller chosen by class
// name has to use the exact one.
static CClassHolder ClassHolderCAISteeringModifier_SimplePID(Class_CAISteeringModifier_SimplePID);
// The wheeled vehicle needs three entries, for steering, computing the destination and testing
// arrival. They are not adjacent, and the arrival test even comes after the two entries that are
// given by name, so a change to vehicle driving has to look for all three.
static CClassHolder ClassHolderCAISteeringModifier_WheeledVehicle(Class_CAISteeringModifier_WheeledVehicle);
static CClassHolder ClassHolderCAISteeringModifier_BipedAvoidance(Class_CAISteeringModifier_BipedAvoidance);
// Avoidance for bipeds exists twice, as a steering modifier and as this goto modifier, and for
// vehicles as a goto modifier only among the classes listed here.
static CClassHolder ClassHolderCAIGotoModifier_BipedAvoidance(Class_CAIGotoModifier_BipedAvoidance);
static CClassHolder ClassHolderCAIGotoModifier_VehicleAvoidance(Class_CAIGotoModifier_VehicleAvoidance);
static CClassHolder ClassHolderCAIComputeDestinationModifier_WheeledVehicle(Class_CAIComputeDestinationModifier_WheeledVehicle);
// The racing game's car backup goal and evaluator are listed here but live with the game.
static CClassHolder ClassHolderCAIGoal_VehicleBackup("CAIGoal_VehicleBackup", CClassHolder::Storage);
// Held by its name, with CClassHolder::Storage given explicitly as the list, because the class
// lives with the game and the framework cannot refer to its record. The framework thus links with
// or without that game. The compiler does not check the text: a misspelt Class_ identifier stops
// the build, but a misspelt string goes into the list as it stands and must be kept equal to the
// class name by hand.
static CClassHolder ClassHolderCAIGoalEvaluator_VehicleBackup("CAIGoalEvaluator_VehicleBackup", CClassHolder::Storage);
// Back to the usual form with a record. Only the two vehicle backup lines above use a string; in
// every other holder of this file the argument is a Class_ object that the linker has to find.
static CClassHolder ClassHolderCAIArrivalTestModifier_WheeledVehicle(Class_CAIArrivalTestModifier_WheeledVehicle);
// The path node tests form a group of five, all of them held: the base, the start and destination
// tests, and two distance tests. None of them has a factory in the record section above.
static CClassHolder ClassHolderCPathNodeTestBase(Class_CPathNodeTestBase);
static CClassHolder ClassHolderCPathNodeTestStart(Class_CPathNodeTestStart);
// The two distance tests are separate classes, with and without the NoLOS suffix. Each is chosen
// through its own record, so the suffix is not a setting of the first.
static CClassHolder ClassHolderCPathNodeTest_Distance(Class_CPathNodeTest_Distance);
static CClassHolder ClassHolderCPathNodeTest_DistanceNoLOS(Class_CPathNodeTest_DistanceNoLOS);
static CClassHolder ClassHolderCPathNodeTestDest(Class_CPathNodeTestDest);
// From here on come the user interface classes. No class whose name begins with CUI has a record
// or factory in the section above; those classes appear in this file only as holders, so how they
// are created is decided where their records are defined.
static CClassHolder ClassHolderCUITextInputWidget(Class_CUITextInputWidget);
static CClassHolder ClassHolderCUIWidgetLayout(Class_CUIWidgetLayout);
static CClassHolder ClassHolderCUILoadingScreen(Class_CUILoadingScreen);
// Three multiplayer screens are held one after the other, for the server, the lobby and browsing.
// The player list that follows is a separate class and needs its own line.
static CClassHolder ClassHolderCUIMultiplayerServerScreen(Class_CUIMultiplayerServerScreen);
static CClassHolder ClassHolderCUIMultiplayerLobbyScreen(Class_CUIMultiplayerLobbyScreen);
static CClassHolder ClassHolderCUIMultiplayerBrowseServersScreen(Class_CUIMultiplayerBrowseServersScreen);
static CClassHolder ClassHolderCUIPlayerList(Class_CUIPlayerList);
// This button's class lacks the CUI prefix of its neighbours although its header is in the same UI
// folder. A search for CUI does not find it.
static CClassHolder ClassHolderCScreenTransitionButton(Class_CScreenTransitionButton);
static CClassHolder ClassHolderCUIExitAppButton(Class_CUIExitAppButton);
static CClassHolder ClassHolderCUIToggleButton(Class_CUIToggleButton);
// The toggle button and the multi state button are registered as two classes; nothing in this
// block expresses the first as a special case of the second.
static CClassHolder ClassHolderCUIMultiStateButton(Class_CUIMultiStateButton);
static CClassHolder ClassHolderCUISliderWidget(Class_CUISliderWidget);
static CClassHolder ClassHolderCUIMeshView(Class_CUIMeshView);
// The viewport widget and the world viewport widget are both held. Like the other lines, these
// give no hint whether one derives from the other, so look at the records before changing a shared
// member.
static CClassHolder ClassHolderCUIViewportWidget(Class_CUIViewportWidget);
static CClassHolder ClassHolderCUIWorldViewportWidget(Class_CUIWorldViewportWidget);
static CClassHolder ClassHolderCUIPaintCanvas(Class_CUIPaintCanvas);
static CClassHolder ClassHolderCUITreeViewWidget(Class_CUITreeViewWidget);
// Start of 33 widget component classes without a break, up to SetMaterial. Each is a behaviour
// registered on its own, so adding one takes its header at the top and one line here, and leaves
// the rest unchanged.
static CClassHolder ClassHolderCUIWidgetComponent_Blink(Class_CUIWidgetComponent_Blink);
// Slide, fade and zoom transitions are three components and not options of one, hence three
// entries. CScreenTransitionButton above is yet another class and is not covered by them.
static CClassHolder ClassHolderCUIWidgetComponent_SlideTransition(Class_CUIWidgetComponent_SlideTransition);
static CClassHolder ClassHolderCUIWidgetComponent_FadeTransition(Class_CUIWidgetComponent_FadeTransition);
static CClassHolder ClassHolderCUIWidgetComponent_ZoomTransition(Class_CUIWidgetComponent_ZoomTransition);
static CClassHolder ClassHolderCUIWidgetComponent_HighlightOnPress(Class_CUIWidgetComponent_HighlightOnPress);
static CClassHolder ClassHolderCUIWidgetComponent_AnimateColor(Class_CUIWidgetComponent_AnimateColor);
static CClassHolder ClassHolderCUIWidgetComponent_AnimatePosition(Class_CUIWidgetComponent_AnimatePosition);
static CClassHolder ClassHolderCUIWidgetComponent_ScrollUVs(Class_CUIWidgetComponent_ScrollUVs);
static CClassHolder ClassHolderCUIWidgetComponent_Rotate(Class_CUIWidgetComponent_Rotate);
// PlayMusic and StopMusic are separate classes, with the channel volume component listed between
// them. CUIWidgetComponent_PlaySound stands a few lines below and is a third class.
static CClassHolder ClassHolderCUIWidgetComponent_PlayMusic(Class_CUIWidgetComponent_PlayMusic);
static CClassHolder ClassHolderCUIWidgetComponent_SetAudioChannelVolume(Class_CUIWidgetComponent_SetAudioChannelVolume);
static CClassHolder ClassHolderCUIWidgetComponent_StopMusic(Class_CUIWidgetComponent_StopMusic);
// Loading and saving settings are two components. Each is known to the list by its own record, so
// a screen that does only one of them depends on only one of these lines.
static CClassHolder ClassHolderCUIWidgetComponent_LoadSettings(Class_CUIWidgetComponent_LoadSettings);
static CClassHolder ClassHolderCUIWidgetComponent_SaveSettings(Class_CUIWidgetComponent_SaveSettings);
// SetProperty and SetPropertyFromTextBox differ only in the ending. Both records are needed,
// because the shorter name does not cover the longer one.
static CClassHolder ClassHolderCUIWidgetComponent_SetProperty(Class_CUIWidgetComponent_SetProperty);
static CClassHolder ClassHolderCUIWidgetComponent_SetPropertyFromTextBox(Class_CUIWidgetComponent_SetPropertyFromTextBox);
static CClassHolder ClassHolderCUIWidgetComponent_PlaySound(Class_CUIWidgetComponent_PlaySound);
// Enabling from a property and enabling from a script are two classes. CUIConditionalWidget, held
// after the widget components, is a third one and is named as a widget, not as a component.
static CClassHolder ClassHolderCUIWidgetComponent_EnableFromProperty(Class_CUIWidgetComponent_EnableFromProperty);
static CClassHolder ClassHolderCUIWidgetComponent_EnableFromScript(Class_CUIWidgetComponent_EnableFromScript);
static CClassHolder ClassHolderCUIWidgetComponent_ShowScreen(Class_CUIWidgetComponent_ShowScreen);
static CClassHolder ClassHolderCUIWidgetComponent_DisconnectMultiplayer(Class_CUIWidgetComponent_DisconnectMultiplayer);
static CClassHolder ClassHolderCUIWidgetComponent_SyncDevices(Class_CUIWidgetComponent_SyncDevices);
// The four components with OnlinePlatform in their names log in, create a user, submit a score and
// show the dashboard by name. They are separate from the game component and the platform classes
// held near the top of the block, and no link between them is expressed here.
static CClassHolder ClassHolderCUIWidgetComponent_OnlinePlatformLogin(Class_CUIWidgetComponent_OnlinePlatformLogin);
static CClassHolder ClassHolderCUIWidgetComponent_OnlinePlatformCreateUser(Class_CUIWidgetComponent_OnlinePlatformCreateUser);
static CClassHolder ClassHolderCUIWidgetComponent_OnlinePlatformSubmitScore(Class_CUIWidgetComponent_OnlinePlatformSubmitScore);
static CClassHolder ClassHolderCUIWidgetComponent_OnlinePlatformShowDashboard(Class_CUIWidgetComponent_OnlinePlatformShowDashboard);
// This class does not carry OnlinePlatform in its name, so a search for that word passes it by
// when the online widget components are changed together.
static CClassHolder ClassHolderCUIWidgetComponent_ShowOnOnlineRequestSuccess(Class_CUIWidgetComponent_ShowOnOnlineRequestSuccess);
// The widget component is not the download manager: CGameComponent_DownloadManager is a game
// component held near the top of this block. Both have to be linked in and listed separately.
static CClassHolder ClassHolderCUIWidgetComponent_DownloadFile(Class_CUIWidgetComponent_DownloadFile);
static CClassHolder ClassHolderCUIWidgetComponent_OpenURL(Class_CUIWidgetComponent_OpenURL);
static CClassHolder ClassHolderCUIWidgetComponent_PauseWidget(Class_CUIWidgetComponent_PauseWidget);
static CClassHolder ClassHolderCUIWidgetComponent_ShareSocialNetworkMessage(Class_CUIWidgetComponent_ShareSocialNetworkMessage);
static CClassHolder ClassHolderCUIWidgetComponent_SetPosition(Class_CUIWidgetComponent_SetPosition);
static CClassHolder ClassHolderCUIWidgetComponent_SetMaterial(Class_CUIWidgetComponent_SetMaterial);
static CClassHolder ClassHolderCUIConditionalWidget(Class_CUIConditionalWidget);
// The mini map takes four entries at the end: the manager, two object components and the widget.
// Their headers come from two folders, the UI one and the components one, so the includes at the
// top are not next to each other either.
static CClassHolder ClassHolderCMiniMapManager(Class_CMiniMapManager);
static CClassHolder ClassHolderCObjectComponent_MiniMapObject(Class_CObjectComponent_MiniMapObject);
// The object shown on the map and the settings of the map are two components with two records; an
// object with one of them does not gain the other by registration.
static CClassHolder ClassHolderCObjectComponent_MiniMapSettings(Class_CObjectComponent_MiniMapSettings);
// The last of 171 holders, 169 given by record and two by name, and so the head of what this file
// adds. Of these, the list runs from CMiniMapWidget back to CMessageBase. Classes such as
// CObjectBase, CGameComponent and CWorldObject are used above as parents but are neither held nor
// recorded here, so do not take the block for a full index of the engine's classes. A new last
// line becomes the new head.
static CClassHolder ClassHolderCMiniMapWidget(Class_CMiniMapWidget);

// [SECTION] The framework's registration step

namespace
{
// Takes a base pointer so that the converters built below can share one helper: each pair of
// template arguments makes a distinct type, and all of them convert implicitly to
// CObjectConverterBase*. The pointer must not be null, which holds for its callers because each
// passes the result of a plain new, and that throws on failure instead of returning null.
void RegisterConverter(CObjectConverterBase* converter)
{
    // The manager is given a reference, but to an object from the heap that nobody here deletes;
    // it belongs to the manager from this call on. Passing a local or a member object would leave
    // the manager with a reference to something that ends before it does.
    CResourceObject::ResourceManager.RegisterResourceConverter(*converter);
}
} // namespace

// Creates 31 readers and hands each to the one resource manager shared by the process. A call adds
// a complete new set without looking for an earlier one, so RegisterClasses guards it with its
// flag. Readers are registered as objects, not as classes, and therefore have no record or holder
// above.
void CGameFramework::RegisterDefaultFileReaders()
{
    // The order decides which reader wins an extension and orders the list of registered extensions.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_ObjectTemplate());
    // Every line has the same shape: the reader is made with its default constructor, the pointer
    // is dereferenced at once, and the manager takes over the object. No pointer is kept here, so
    // a reader cannot be removed or changed later from this function.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_Heightmap());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_PathData());
    // The reader deals with dialogue trees, whose resource class CResourceObject_DialogueTree has
    // its record above. Having the record is not enough to load a file; the reader has to be
    // registered too.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_DialogueTree());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_DynamicTexture());
    // When a reader is added, check its extensions against the ones already present. A new last
    // line keeps the existing readers in the same order relative to one another, whereas a line
    // inserted in the middle may change which of two readers gets a shared extension.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_TGA());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_PNG());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_OGG());
    // The two audio readers stand next to each other here, and a third, for streaming WAV, closes
    // the function. Treat the distance as part of the order and do not gather them for tidiness.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_StreamingAudio());
    // Mesh data can come through more than one reader: OBJ here and the ASCII mesh reader further
    // down are separate objects, each registered at its own place in the order.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_OBJ());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_ABC());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_TTF());
    // Three readers have Material in their names: this one, the terrain material right after it
    // and the physics material near the end. They are independent classes, and registering one
    // does not cover the others.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_Material());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_TerrainMaterial());
    // The terrain material reader is registered just before the terrain reader. The two are
    // separate calls, and each would work as a line of its own, but their relative place is part
    // of the order of the registered extensions.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_Terrain());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_Flipbook());
    // Shaders are loaded through the manager like other resources. The class
    // CResourceObject_Shader, whose record is above, is made by that record's factory with an
    // empty string and then given a unique name.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_Shader());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_AsciiMesh());
    // Separate from the ASCII mesh reader on the line before; a skeletal animation and a mesh are
    // read by two different objects.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_AsciiSkeletalAnimation());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_MeshVertexColors());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_ParticleSystem());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_DecalData());
    // A third picture reader by name, after TGA and PNG but well apart from them. Moving it up
    // beside them would change its place in the order of the registered extensions.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_PVR());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_LuaScript());
    // The three 2D readers go with CResourceObject_2DTileMap, CResourceObject_2DTileSheet and
    // CResourceObject_2DAnimationSet, which all have records and factories above.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_2DTileMap());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_2DTileSheet());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_2DAnimationSet());
    // The raw data reader comes near the end, after the more specific ones. As the position
    // decides who gets an extension, leave it where it is unless its extensions are known not to
    // meet those of another reader.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_RawData());
    // The reader is one way to get a CResourceObject_AudioSamplePlayer; the converter from
    // CResourceObject_AudioData registered below is another. The record of that class is held in
    // the block above.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_AudioSamplePlayer());
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_PhysicsMaterial());
    // The 31st and last reader. New readers are best added after this one, since that leaves the
    // order among the present ones as it is.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_StreamingWAV());
}

// The one entry to registration for a framework object. The first call in the process fills the
// resource manager; each call, the first included, then logs the held classes and lets the game
// and the platform register theirs. The holders are in the same source file as this function, so
// they are constructed by the time it runs in a started program. A call from the initialiser of a
// static in another file could come too early for that.
void CGameFramework::RegisterClasses()
{
    // The manager lives for the whole process and owns what is registered; a second framework in the same process
    // would otherwise append a second set of readers and converters.
    static bool registered = false;
    // The flag belongs to the process and not to the object, so it also holds back a second
    // framework made after the first is gone. Testing and setting it are two plain steps without a
    // lock, so two frameworks must not run this at the same time. Example: after two calls the
    // manager has 31 readers and 5 converters, not 62 and 10.
    if (!registered)
    {
        // Set before the work and not after it, so a nested call made during the registration
        // skips this part instead of adding everything twice. It also means that if one of the
        // allocations throws, a later call does not try again.
        registered = true;
        // Runs before the game and the platform get their turn, so the framework's readers come
        // first in the manager's order, and a reader that either of them adds afterwards stands
        // behind these 31.
        RegisterDefaultFileReaders();
        // Inside the guard for the same reason as the readers: the function makes new converter
        // objects at each call and does not check for earlier ones.
        RegisterDefaultResourceConverters();
    }
    // Outside the guard, so the held classes are logged again for each framework. The list passed
    // is the same CClassHolder::Storage that the two vehicle backup holders name explicitly, and
    // the text is the label for this framework's classes.
    CClassHolder::LogClasses(CClassHolder::Storage, "CGameFramework");
    // The game's turn comes on each call, not only the first. What it adds to the process-wide
    // manager needs a guard of its own if more than one framework can be created; the flag above
    // protects the framework's readers and converters only.
    AppRegisterClasses();
    // The platform comes last, after the framework and the game, and likewise on each call. Keep
    // this order: whatever it registers with the resource manager is then placed after the entries
    // of the other two.
    CPlatform::RegisterClasses();
}

// Registers five converters, each for one pair of resource classes. Every pair is written twice,
// as template arguments for the compiler and as records for the lookup at run time. The compiler
// cannot tell whether the two agree, so change both together and keep the order, the source first
// and the target second.
void CGameFramework::RegisterDefaultResourceConverters()
{
    // Both records are defined in the section above, as objects at namespace scope. They exist for
    // the whole run of the program, so a converter may go on referring to them although it is made
    // here and lives in the manager.
    RegisterConverter(new CObjectConverter_Simple<CResourceObject_RawSegmentedMesh, CResourceObject_SegmentedMesh>(
        Class_CResourceObject_RawSegmentedMesh, Class_CResourceObject_SegmentedMesh));
    // The same source as the converter before, with another target: one raw segmented mesh can
    // become a mesh to draw or a collision mesh. The source class alone therefore does not
    // identify a converter; only the pair does.
    RegisterConverter(new CObjectConverter_Simple<CResourceObject_RawSegmentedMesh, CResourceObject_CollisionMesh>(
        Class_CResourceObject_RawSegmentedMesh, Class_CResourceObject_CollisionMesh));
    // Pairs a texture with a material. Only the class CResourceObject_Texture is named; its
    // derived classes above, such as the dynamic and flipbook textures, get no converter of their
    // own here.
    RegisterConverter(new CObjectConverter_Simple<CResourceObject_Texture, CResourceObject_Material>(
        Class_CResourceObject_Texture, Class_CResourceObject_Material));
    // The only pair with a record from outside this file: Class_CResourceObject_AudioSamplePlayer
    // is defined with its class and held above. The source is CResourceObject_AudioData; the
    // streaming audio class, which shares its parent CResourceObject_AudioDataBase, has no pair in
    // this function.
    RegisterConverter(new CObjectConverter_Simple<CResourceObject_AudioData, CResourceObject_AudioSamplePlayer>(
        Class_CResourceObject_AudioData, Class_CResourceObject_AudioSamplePlayer));
    // The 2D counterpart of the collision mesh converter above, but from a vector graphics scene
    // and not from a raw mesh. The two collision classes are unrelated by record:
    // CResourceObject_CollisionMesh2D does not name CResourceObject_CollisionMesh as its parent,
    // so neither converter can serve for the other target.
    RegisterConverter(
        new CObjectConverter_Simple<CResourceObject_2DVectorGraphicsScene, CResourceObject_CollisionMesh2D>(
            Class_CResourceObject_2DVectorGraphicsScene, Class_CResourceObject_CollisionMesh2D));
}
