// The central registration unit: every row's record in order with its parent and factory, the held classes and the
// registration log.

#include "framework/core/ClassHolder.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ObjectBase.h"
#include "framework/game/GameFramework.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Class names in the order in which their records are registered. The position matters: one test
// compares the record list with this table step by step, so a registered class in the wrong place
// still fails. The order does not follow inheritance; CGameComponent_PhysicsSystem_Simple stands
// before its parent CGameComponent_PhysicsSystem. A row that is not listed in AbstractRows is also
// created by name, so a new row needs either a factory that returns an object or an entry there.
const char* const TableRows[] = {
    "CGraphicsObject_Camera", "CStandardCamera", "CPlayerCamera", "CInputDevice", "CObjectComponent_Script",
    "CGameComponent_Script", "CObjectComponent_PlayerInput", "CWorldObject_GroupBase", "CWorldObject_Group",
    "CWorldObject_Prefab", "CResourceObject_DecalData", "CGameInput", "CPlayer", "CGameComponent_PlayerManager",
    "CGameComponent_ViewManager", "CGameComponent_WorldManager", "CGameComponent_FileIOManager",
    "CGameComponent_Test", "CGameComponent_Cursor", "CGraphicsObjectBase", "CObjectComponent_GraphicShapeBase",
    "CResourceObject_GraphicsObject", "CResourceObject_Material", "CResourceObject_Shader", "CShaderTechnique",
    "CPixelShaderTechnique_Fixed", "CPixelShaderStage_FixedFunction", "CGraphicsObject_Debug",
    "CGraphicsObject_Light", "CGraphicsObject_Plane", "CGraphicsObject_Shape2D", "CGraphicsObject_SimpleBillboard",
    "CGraphicsObject_ReRenderer", "CGraphicsObject_Text2D", "CGraphicsObject_DebugText", "CResourceObject_FontBase",
    "CResourceObject_Font", "CResourceObject_ScalableFont", "CObjectComponent_GraphicShape",
    "CObjectComponent_LightSource", "CGraphicsObject_Mesh", "CObjectComponent_Mesh", "CObjectComponent_GraphicPlane",
    "CResourceObject_Texture", "CResourceObject_DynamicTexture",
    "CResourceObject_DynamicTexture_2DVectorGraphicsScene", "CResourceObject_FlipbookTexture",
    "CResourceObject_FlipbookTextureInstance", "CResourceObject_2DVectorGraphicsScene",
    "CResourceObject_DialogueTree", "CGameComponent_PlayerInformationSystem", "CObjectComponent_DebugRenderer",
    "CObjectComponent_MusicPlayer", "CGameComponent_AudioSystem", "CAudioObjectBase", "CAudioObject_SoundSource",
    "CAudioObject_SoundSource_Buffer", "CAudioObject_Channel", "CResourceObject_AudioDataBase",
    "CResourceObject_AudioData", "CResourceObject_StreamingAudioData", "CObjectComponent_AudioSource",
    "CGraphicsObject_SkeletalMesh", "CGraphicsObject_SegmentedMesh", "CResourceObject_RawTriangleMesh",
    "CResourceObject_TriangleMesh", "CResourceObject_MeshColorData", "CResourceObject_SkeletalMeshBase",
    "CResourceObject_RawSegmentedMesh", "CResourceObject_SkeletalMesh", "CResourceObject_SegmentedMeshColorData",
    "CResourceObject_SegmentedMesh", "CObjectComponent_SkeletalMesh", "CResourceObject_AnimationSet",
    "CAnimationBlendTree", "CAnimationSequenceBase", "CAnimationSequence", "CAnimationSource_Base",
    "CAnimationSource_Test", "CAnimationSource_BlendList", "CAnimationSource_Sequence",
    "CAnimationSource_SkeletalControl", "CAnimationSource_SingleBoneControl", "CAnimationSource_RollMovement",
    "CAnimationSource_WeaponAim", "CAnimationSource_SingleActiveBlendList", "CAnimationSource_BlendBySpeed",
    "CAnimationSource_BlendByBipedPhysicsMode", "CAnimationSource_BlendByZVelocity",
    "CAnimationSource_BlendSubSkeleton", "CAnimationSource_BlendByFiring", "CResourceObject_2DAnimationSet",
    "C2DAnimationTree", "C2DAnimationSequence", "C2DAnimationSource_Base", "C2DAnimationSource_Sequence",
    "C2DAnimationSource_MultiAngleSequence", "C2DAnimationSource_BlendList",
    "C2DAnimationSource_BlendByBipedPhysicsMode", "C2DAnimationSource_BlendByZVelocity",
    "C2DAnimationSource_BlendBySpeed", "CObjectComponent_AnimatedBillboard", "CGameComponent_PhysicsSystem_Simple",
    "CGameComponent_PhysicsSystem", "CPhysicsElementBase", "CPhysicsWorldBase", "CPhysicsElement_Simple",
    "CPhysicsWorld_Simple", "CResourceObject_CollisionMesh", "CResourceObject_CollisionMesh2D",
    "CObjectComponent_SimplePhysics", "CParticleModuleBase", "CResourceObject_ParticleSystem",
    "CGraphicsObject_ParticleSystem", "CParticleEmitterDefinition", "CObjectComponent_ParticleSystem",
    "CParticleModule_InitialAge", "CParticleModule_InitialPosition", "CParticleModule_InitialVelocity",
    "CParticleModule_ConstantSize", "CParticleModule_ConstantColor", "CParticleModule_ConstantRotation", "CSkyBox",
    "CObjectComponent_SkyBox", "CGraphicsObject_Starfield", "CResourceObject_Starfield", "CObjectComponent_Starfield",
    "CResourceObject_Heightmap", "CResourceObject_Terrain", "CResourceObject_TerrainMaterial",
    "CGraphicsObject_Heightmap", "CGraphicsObject_HeightmapFragment", "CGraphicsObject_HeightmapFoliage",
    "CGraphicsObject_Terrain", "CGraphicsObject_TerrainFoliage", "CObjectComponent_HeightmapOverlay",
    "CObjectComponent_HeightmapFoliageOverlay", "CObjectComponent_HeightmapMesh", "CObjectComponent_HeightmapPhysics",
    "CObjectComponent_HeightmapShadowOverlay", "CObjectComponent_Terrain", "CCamera_FirstPerson",
    "CObjectComponent_FirstPersonInput", "CObjectComponent_FirstPersonPointerInput", "CCamera_ThirdPerson",
    "CCamera_ThirdPersonFixed", "CGameComponent_BlobShadowManager", "CGameComponent_DialogueTreeManager",
    "CGameComponent_MissionManager", "CGameComponent_LootManager", "CGameComponent_InventoryStoreManager",
    "CGameComponent_CheckpointManager", "CGameComponent_AnimationSystem", "CGameComponent_AISystem",
    "CObjectComponent_Health", "CObjectComponent_WorldExitPoint", "CObjectComponent_WorldEntryPoint",
    "CObjectComponent_KillTrigger", "CObjectComponent_InventoryStore", "CObjectComponent_SpaceGameInput",
    "CObjectComponent_SpaceCameraPhysics", "CCamera_Rts", "CObjectComponent_AircraftPhysics",
    "CObjectComponent_BipedPhysics", "CObjectComponent_CameraPhysics", "CObjectComponent_BallPhysics",
    "CObjectComponent_2DSideScrollerInput", "CObjectComponent_Fog", "CObjectComponent_SplineFollower",
    "CObjectComponent_PathNode", "CObjectComponent_MessageTrigger", "CObjectComponent_CameraHeadTracker",
    "CObjectComponent_CameraBob", "CObjectComponent_HeadLook", "CObjectComponent_PlayerInteraction",
    "CObjectComponent_DialogueGiver", "CObjectComponent_Door", "CObjectComponent_Perception",
    "CObjectComponent_DecalReceiver", "CObjectComponent_Inventory", "CObjectComponent_LootInventory",
    "CObjectComponent_InventoryContainer", "CObjectComponent_InventoryItem", "CObjectComponent_CameraShaker",
    "CObjectComponent_Persistant", "CObjectComponent_ActionManager", "CObjectComponent_PVSVolume",
    "CObjectComponent_DynamicAvoidanceObstacle", "CObjectComponent_CustomizableAvatar",
    "CObjectComponent_WorldBackground", "CObjectComponent_Checkpoint", "CObjectComponent_AutoPickup",
    "CObjectComponent_CameraTrigger", "CObjectComponent_2DTileMap", "CObjectComponent_2DTileMapPhysics",
    "CGameplayUserAction", "CGameplayUserAction_Jump", "CGameplayUserAction_Roll", "CGameplayUserAction_Attack",
    "CGameplayUserAction_StartFire", "CGameplayUserAction_StopFire", "CGameplayUserAction_SecondaryAttack",
    "CGameplayUserAction_DropItem", "CGameplayUserAction_ShowInventory", "CGameplayUserAction_Doodle",
    "CMessage_AttackTarget", "CMessage_SetTarget", "CMessage_PlayerInteraction", "CResourceObject_2DTileSheet",
    "CResourceObject_2DTileMap", "CGameComponent_PathingSystem", "CObjectComponent_AIBrain",
    "CObjectComponent_PathPlanner", "CObjectComponent_PatrolRoute", "CWorldObject_Path", "CWorldObject_PathData",
    "CResourceObject_PathData", "CAIGoalBase", "CAIGoal_Null", "CAIGoal_FollowPath", "CAIGoal_GotoPosition",
    "CAIGoal_GotoTargetObject", "CAIGoal_ChooseWaypoint", "CAIGoal_FollowRoute", "CAIGoal_PerformAction",
    "CAIGoalEvaluatorBase", "CAIGoalEvaluator_GotoScriptedTarget", "CAIGoalEvaluator_WaitForPlayer",
    "CAIGoalEvaluator_Idle", "CAIGoalEvaluator_MeleeCombat", "CAIGoalEvaluator_GotoSleep", "CAIGoalEvaluator_Sleep",
    "CAIGoalEvaluator_WakeUp", "CObjectComponent_RumbleSource", "CGameComponent_RumbleManager",
    "CInputDevice_PlatformNative", "CInputDevice_WinJoystick", "CInputDevice_Wiimote", "CInputDevice_DirectKeyboard",
    "CInputDevice_Mouse", "CInputDevice_Stylus", "CInputDevice_IPhoneTouch",
};

// Names in the order in which the framework logs its class holders. A holder list logs from its
// head, which is the holder added last, so this order is the reverse of the order of linking. The
// index is part of the expected text: a name moved by one place changes the line of each name it
// passes. The length is computed where it is used, so adding a name needs no other number changed.
const char* const HeldClasses[] = {
    "CMiniMapWidget", "CObjectComponent_MiniMapSettings", "CObjectComponent_MiniMapObject", "CMiniMapManager",
    "CUIConditionalWidget", "CUIWidgetComponent_SetMaterial", "CUIWidgetComponent_SetPosition",
    "CUIWidgetComponent_ShareSocialNetworkMessage", "CUIWidgetComponent_PauseWidget", "CUIWidgetComponent_OpenURL",
    "CUIWidgetComponent_DownloadFile", "CUIWidgetComponent_ShowOnOnlineRequestSuccess",
    "CUIWidgetComponent_OnlinePlatformShowDashboard", "CUIWidgetComponent_OnlinePlatformSubmitScore",
    "CUIWidgetComponent_OnlinePlatformCreateUser", "CUIWidgetComponent_OnlinePlatformLogin",
    "CUIWidgetComponent_SyncDevices", "CUIWidgetComponent_DisconnectMultiplayer", "CUIWidgetComponent_ShowScreen",
    "CUIWidgetComponent_EnableFromScript", "CUIWidgetComponent_EnableFromProperty", "CUIWidgetComponent_PlaySound",
    "CUIWidgetComponent_SetPropertyFromTextBox", "CUIWidgetComponent_SetProperty", "CUIWidgetComponent_SaveSettings",
    "CUIWidgetComponent_LoadSettings", "CUIWidgetComponent_StopMusic", "CUIWidgetComponent_SetAudioChannelVolume",
    "CUIWidgetComponent_PlayMusic", "CUIWidgetComponent_Rotate", "CUIWidgetComponent_ScrollUVs",
    "CUIWidgetComponent_AnimatePosition", "CUIWidgetComponent_AnimateColor", "CUIWidgetComponent_HighlightOnPress",
    "CUIWidgetComponent_ZoomTransition", "CUIWidgetComponent_FadeTransition", "CUIWidgetComponent_SlideTransition",
    "CUIWidgetComponent_Blink", "CUITreeViewWidget", "CUIPaintCanvas", "CUIWorldViewportWidget", "CUIViewportWidget",
    "CUIMeshView", "CUISliderWidget", "CUIMultiStateButton", "CUIToggleButton", "CUIExitAppButton",
    "CScreenTransitionButton", "CUIPlayerList", "CUIMultiplayerBrowseServersScreen", "CUIMultiplayerLobbyScreen",
    "CUIMultiplayerServerScreen", "CUILoadingScreen", "CUIWidgetLayout", "CUITextInputWidget",
    "CPathNodeTestDest", "CPathNodeTest_DistanceNoLOS", "CPathNodeTest_Distance", "CPathNodeTestStart",
    "CPathNodeTestBase", "CAIArrivalTestModifier_WheeledVehicle", "CAIGoalEvaluator_VehicleBackup",
    "CAIGoal_VehicleBackup", "CAIComputeDestinationModifier_WheeledVehicle", "CAIGotoModifier_VehicleAvoidance",
    "CAIGotoModifier_BipedAvoidance", "CAISteeringModifier_BipedAvoidance", "CAISteeringModifier_WheeledVehicle",
    "CAISteeringModifier_SimplePID", "CAISteeringModifier_Simple", "CAIComputeDestinationModifier",
    "CAIArrivalTestModifier", "CAIGotoModifier", "CAISteeringModifier", "CAIGoalEvaluator_SelfDestruct",
    "CAIGoalEvaluator_PerformAction", "CAIGoalEvaluator_FaceEnemy", "CAIGoalEvaluator_ShootScriptedTarget",
    "CAIGoalEvaluator_ShootScriptedTargetPos", "CAIGoalEvaluator_ShootEnemy",
    "CAIGoalEvaluator_GotoEnemyLastKnownLocation", "CAIGoalEvaluator_GetOutOfTheWay",
    "CAIGoalEvaluator_KeepDistanceFromEnemy", "CAIGoalEvaluator_GotoPlayerLastKnownLocation",
    "CAIGoalEvaluator_GotoPlayer", "CAIGoalEvaluator_ChooseWaypoint", "CAIGoalEvaluator_FollowScriptedPath",
    "CAIGoal_FaceObject", "CAIGoal_Idle", "CMessage_Order", "CGameplayUserAction_ReloadResources",
    "CGameplayUserAction_PauseGame", "CGameplayUserAction_StopInteraction", "CGameplayUserAction_StartInteraction",
    "CGameplayUserAction_DoInteraction", "CObjectComponent_GlobalClipPlane", "CObjectComponent_LensBlob",
    "CObjectComponent_LensFlare", "CObjectComponent_ProceduralColor", "CObjectComponent_ProceduralMotion",
    "CObjectComponent_Ammo", "CObjectComponent_ProjectilePhysics", "CObjectComponent_BeamWeapon",
    "CObjectComponent_ProjectileWeapon", "CObjectComponent_Weapon", "CObjectComponent_WeaponBase",
    "CObjectComponent_ProjectileStreamWeapon", "CObjectComponent_Projectile", "CObjectComponent_DataPlayback",
    "CObjectComponent_DataRecorder", "CObjectComponent_SpawnerPool", "CObjectComponent_Spawner",
    "CObjectComponent_ProjectedMeshShadow", "CObjectComponent_BlobShadow2", "CObjectComponent_BlobShadow",
    "CObjectComponent_PointClickInput", "CObjectComponent_FixedTopDownInput", "CObjectComponent_ThirdPersonInput",
    "CParticleModule_Bounce", "CParticleModule_Force", "CParticleModule_Orbit", "CParticleModule_RotationByVelocity",
    "CParticleModule_RotationRateOverLife", "CParticleModule_RotationOverLife", "CParticleModule_ColorOverLifeSimple",
    "CParticleModule_ColorOverLife", "CParticleModule_SizeOverLife", "CParticleModule_PositionOverTime",
    "CObjectComponent_WorldPhysicsSettings", "CObjectComponent_Physics", "CAnimationSource_Trail",
    "CAnimationSource_IKControl", "CUIPianoKeyboard", "CAudioSequencerFilter_TestTriggerSound",
    "CAudioSequencerFilter_TestMidiGen", "CUIWidgetComponent_SendMidiMessage", "CAudioFilterChain",
    "CGameComponent_AudioSequencer", "CAudioSequenceFilter_MidiInput", "CAudioSamplerPlaybackNode_SelectRandom",
    "CAudioSamplerPlaybackNode_PitchScaleFromProperty", "CAudioSamplerPlaybackNode_PitchScaleFromNote",
    "CAudioSamplerPlaybackNode_RandomPitchScale", "CAudioSamplerPlaybackNode_VolumeFromVelocity",
    "CAudioSamplerPlaybackNode_SelectByProperty", "CAudioSamplerPlaybackNode_KeyRanges",
    "CAudioSamplerPlaybackNode_Sample", "CAudioSamplerPlaybackNode_Mixer", "CResourceObject_AudioSamplePlayer",
    "CAudioObject_SoundSource_OSFileStreaming", "CAudioObject_SoundSource_StreamingBuffer",
    "CAudioObject_SoundSource_StaticBuffer",
    "CPixelShaderTechnique_Programmable", "CObjectComponent_Billboard", "CObjectComponent_Icon",
    "CGameComponent_PerformanceProfiler", "COnlinePlatform_HVK", "COnlinePlatform", "CResourceObject_RawData",
    "CResourceObject_Script", "CObjectComponent_DebugCameraInput", "CObjectComponent_Camera", "CTrackingCamera",
    "CCameraGroup",
    "CGameComponent_AdManager", "CGameComponent_DownloadManager",
    "CGameComponent_OnlinePlatform", "CMessage_Deactivate", "CMessage_Activate", "CResourceObject_ObjectTemplate",
    "CMessageBase",
};

// Looks up a class record by name. The tests compare the returned pointers directly, which works
// because a class is represented by one record. The record stays with the class manager, so
// callers must not delete it. Where a name might not be registered, the tests check for null
// before they use the result.
CClass* Record(const char* name)
{
    return CClass::GetClassManager()->GetClassFromName(name);
}

// Creates an object through the factory registered under the name and takes ownership of it, so
// the object is deleted through CObjectBase when the caller's scope ends. The result is null for a
// class whose record creates nothing, which AbstractRowsCreateNothing depends on.
std::unique_ptr<CObjectBase> Create(const char* name)
{
    return std::unique_ptr<CObjectBase>(CClass::GetClassManager()->CreateClassFromName(name));
}

// Splits captured output at newlines. The newline itself is dropped, and one at the very end adds
// no empty entry: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

// Walks the record list and the table side by side. The walk starts at the record of the last row
// and not at the head of the list, so records registered after the table do not disturb it, but a
// foreign record between two rows does. For example, the record after CInputDevice_IPhoneTouch
// (row 241) must be CInputDevice_Stylus (row 240).
TEST(RegisterClasses, EveryRowIsRegisteredInTableOrder)
{
    // The fixed index 241 below is valid only for this length, so the count is asserted first.
    // Adding or removing a row means changing 242 here and 241 in both places below.
    ASSERT_EQ(sizeof(TableRows) / sizeof(TableRows[0]), 242u);
    // The list is newest first, so from the last row on it walks the table backwards.
    const CClass* record = Record(TableRows[241]);
    ASSERT_NE(record, nullptr);
    for (int i = 241; i >= 0; --i, record = record->GetNext())
    {
        // The list may end before the table does. The assertion then stops the test and names the
        // row that was reached, before the null pointer is used.
        ASSERT_NE(record, nullptr) << TableRows[i];
        EXPECT_EQ(record->GetName(), CString(TableRows[i]));
        // Compares addresses, so the test also fails if the lookup by name finds a different
        // record that carries the same name.
        EXPECT_EQ(Record(TableRows[i]), record);
    }
}

// Checks the parent stored in the class record, which need not be what the class name suggests.
// The cases are a selection: they mix classes from TableRows, classes from HeldClasses such as
// CTrackingCamera, and base classes found in neither array, such as CWorldObject.
TEST(RegisterClasses, RegisteredParents)
{
    struct Case
    {
        const char* Class;
        const char* Parent;
    };
    // Several cases join into chains. CObjectComponent_BeamWeapon leads to
    // CObjectComponent_ProjectileStreamWeapon, then to CObjectComponent_ProjectileWeapon,
    // CObjectComponent_WeaponBase and CObjectComponentBase. Changing the parent of one class in
    // the middle therefore changes the ancestry of those below it.
    const Case cases[] = {
        {"CPlayerCamera", "CStandardCamera"},
        {"CCamera_ThirdPersonFixed", "CPlayerCamera"},
        {"CTrackingCamera", "CPlayerCamera"},
        {"CCameraGroup", "CWorldObject_Group"},
        {"CStandardCamera", "CWorldObject"},
        {"CGameComponent_PhysicsSystem_Simple", "CGameComponent_PhysicsSystem"},
        {"CObjectComponent_InventoryStore", "CObjectComponent_PlayerInteraction"},
        {"CGraphicsObject_DebugText", "CGraphicsObject_Shape2D"},
        {"CObjectComponent_LightSource", "CObjectComponent_GraphicShapeBase"},
        {"CObjectComponent_DebugRenderer", "CObjectComponentBase"},
        {"CResourceObject_CollisionMesh", "CObjectBase"},
        {"CResourceObject_CollisionMesh2D", "CObjectBase"},
        {"CObjectComponent_Terrain", "CObjectComponent_SkeletalMesh"},
        {"CGraphicsObject_TerrainFoliage", "CGraphicsObject_Terrain"},
        {"CWorldObject", "CWorldObjectBase"},
        {"CWorldObjectBase", "CObjectBase"},
        {"CMessage_Activate", "CMessageBase"},
        {"CResourceObject_ObjectTemplate", "CResourceObject"},
        {"CObjectComponent_WeaponBase", "CObjectComponentBase"},
        {"CObjectComponent_ProjectileWeapon", "CObjectComponent_WeaponBase"},
        {"CObjectComponent_Weapon", "CObjectComponent_WeaponBase"},
        {"CObjectComponent_Ammo", "CObjectComponent_InventoryItem"},
        {"CObjectComponent_ProjectileStreamWeapon", "CObjectComponent_ProjectileWeapon"},
        {"CObjectComponent_BeamWeapon", "CObjectComponent_ProjectileStreamWeapon"},
        {"CAIGoalEvaluator_GotoEnemyLastKnownLocation", "CAIGoalEvaluatorBase"},
        {"CAIGoalEvaluator_FaceEnemy", "CAIGoalEvaluator_ShootEnemy"},
    };
    for (const Case& c : cases)
    {
        const CClass* record = Record(c.Class);
        ASSERT_NE(record, nullptr) << c.Class;
        // A record can lack a parent, so this is asserted before the parent's name is read. A
        // failed assertion ends the whole test, whereas a wrong parent name is only noted and the
        // remaining cases still run.
        ASSERT_NE(record->GetParent(), nullptr) << c.Class;
        EXPECT_EQ(record->GetParent()->GetName(), CString(c.Parent)) << c.Class;
    }
}

// IsA has to answer from the registered parents that RegisteredParents checks.
// CObjectComponent_Terrain is registered under CObjectComponent_SkeletalMesh, so it counts as one,
// and through it also as a CObjectComponent_GraphicShape. CResourceObject_CollisionMesh is
// registered directly under CObjectBase, so it is not a CResourceObject in spite of its name.
TEST(RegisterClasses, IsAFollowsRegisteredParentsWhereTheyDifferFromTheBase)
{
    struct Case
    {
        const char* Class;
        const char* Other;
        bool Expected;
    };
    // The false cases matter as much as the true ones: they would start to fail if a record were
    // given a nearer parent, for example CObjectComponent_GraphicShape for
    // CObjectComponent_DebugRenderer.
    const Case cases[] = {
        {"CObjectComponent_Terrain", "CObjectComponent_SkeletalMesh", true},
        {"CObjectComponent_Terrain", "CObjectComponent_GraphicShape", true},
        {"CObjectComponent_DebugRenderer", "CObjectComponent_GraphicShape", false},
        {"CResourceObject_CollisionMesh", "CResourceObject", false},
        {"CResourceObject_CollisionMesh2D", "CResourceObject", false},
        {"CGraphicsObject_DebugText", "CGraphicsObject_Shape2D", true},
        {"CObjectComponent_LightSource", "CObjectComponent_GraphicShapeBase", true},
    };
    // Both lookups are dereferenced at once, so the names in this table must belong to registered
    // classes.
    for (const Case& c : cases)
        EXPECT_EQ(Record(c.Class)->IsA(*Record(c.Other)), c.Expected) << c.Class << " IsA " << c.Other;
}

// The rows of TableRows whose records create nothing. The name does not decide this: CAIGoalBase
// and CAnimationSource_Base are absent here and must produce objects, while
// CAudioObject_SoundSource_Buffer is listed. The elements are std::string so that std::find
// compares text with the table's character pointers and not addresses.
const std::vector<std::string> AbstractRows = {
    "CObjectComponent_GraphicShapeBase", "CAudioObjectBase",    "CAudioObject_SoundSource_Buffer",
    "CAnimationSequenceBase",            "CGameComponent_PhysicsSystem", "CPhysicsElementBase",
    "CPhysicsWorldBase",                 "CParticleModuleBase", "CAIGoalEvaluatorBase"};

// An abstract class still has a record, so it can be looked up and serve as a parent, but creating
// it by name gives null. The attempt must not use up an instance number either.
TEST(RegisterClasses, AbstractRowsCreateNothing)
{
    for (const std::string& abstractRow : AbstractRows)
    {
        const char* name = abstractRow.c_str();
        ASSERT_NE(Record(name), nullptr) << name;
        // Read before the creation attempt, as the check below compares the counter from before
        // and after it.
        const int counter = Record(name)->GetInstanceCounter();
        EXPECT_EQ(Create(name), nullptr) << name;
        EXPECT_EQ(Record(name)->GetInstanceCounter(), counter) << name;
    }
}

// Covers the rows that AbstractRows leaves out, so together with the previous test each row is
// tried exactly one way. Classes that appear only in HeldClasses are not created here.
TEST(RegisterClasses, EveryOtherRowCreatesAnObjectOfItsClass)
{
    for (const char* name : TableRows)
    {
        if (std::find(AbstractRows.begin(), AbstractRows.end(), name) != AbstractRows.end())
            continue;
        std::unique_ptr<CObjectBase> made = Create(name);
        ASSERT_NE(made, nullptr) << name;
        // The object must report the very record it was looked up by. A factory that builds a
        // parent or a neighbouring class returns a non-null object and is caught only by this
        // comparison.
        EXPECT_EQ(&made->GetClass(), Record(name)) << name;
    }
}

// An object's default name is a base string plus a number, both taken from one class record. That
// record is often not the object's own: CObjectComponent_Terrain is named from
// CObjectComponent_GraphicShape, although its registered parent is CObjectComponent_SkeletalMesh.
// The table records which class supplies the name.
TEST(RegisterClasses, FactoriesNameObjectsFromTheirRecord)
{
    struct Case
    {
        const char* Class;
        // The class whose name becomes the base string and whose instance counter supplies the
        // number. It may be the class itself, as for CCamera_Rts, or an ancestor further up, as
        // for CAIGoal_Idle.
        const char* NamedFrom;
    };
    const Case cases[] = {
        {"CCamera_Rts", "CCamera_Rts"},
        {"CAIGoalEvaluator_Idle", "CObjectBase"},
        {"CAIGoal_Idle", "CObjectBase"},
        {"CAIGoal_FaceObject", "CObjectBase"},
        {"CAIGoalEvaluator_GotoPlayer", "CObjectBase"},
        {"CAIGoalEvaluator_GotoPlayerLastKnownLocation", "CObjectBase"},
        {"CAIGoalEvaluator_GotoEnemyLastKnownLocation", "CObjectBase"},
        {"CAIGoalEvaluator_KeepDistanceFromEnemy", "CObjectBase"},
        {"CAIGoalEvaluator_GetOutOfTheWay", "CObjectBase"},
        {"CAIGoalEvaluator_GotoScriptedTarget", "CObjectBase"},
        {"CAIGoalEvaluator_FollowScriptedPath", "CObjectBase"},
        {"CAIGoalEvaluator_ChooseWaypoint", "CObjectBase"},
        {"CAIGoalEvaluator_Sleep", "CObjectBase"},
        {"CAIGoalEvaluator_GotoSleep", "CObjectBase"},
        {"CAIGoalEvaluator_WakeUp", "CObjectBase"},
        {"CAIGoalEvaluator_MeleeCombat", "CObjectBase"},
        {"CAIGoalEvaluator_ShootEnemy", "CObjectBase"},
        {"CAIGoalEvaluator_FaceEnemy", "CObjectBase"},
        {"CAIGoalEvaluator_ShootScriptedTarget", "CObjectBase"},
        {"CAIGoalEvaluator_ShootScriptedTargetPos", "CObjectBase"},
        {"CAIGoalEvaluator_SelfDestruct", "CObjectBase"},
        {"CAIGoalEvaluator_PerformAction", "CObjectBase"},
        {"CResourceObject_Texture", "CResourceObject"},
        {"CResourceObject_Material", "CResourceObject_Material"},
        {"CGraphicsObject_Terrain", "CGraphicsObjectBase"},
        {"CObjectComponent_Terrain", "CObjectComponent_GraphicShape"},
        {"CObjectComponent_AnimatedBillboard", "CObjectComponent_Icon"},
        {"CSkyBox", "CWorldObject"},
        {"CObjectComponent_WeaponBase", "CObjectComponentBase"},
        {"CObjectComponent_ProjectileWeapon", "CObjectComponentBase"},
        {"CObjectComponent_Weapon", "CObjectComponentBase"},
        {"CObjectComponent_Ammo", "CObjectComponent_InventoryItem"},
        {"CObjectComponent_ProjectileStreamWeapon", "CObjectComponentBase"},
        {"CObjectComponent_BeamWeapon", "CObjectComponent_BeamWeapon"},
    };
    for (const Case& c : cases)
    {
        CClass* from = Record(c.NamedFrom);
        // Has to be read before the first object is made, since it serves as the lower bound for
        // that object's number.
        const int first = from->GetInstanceCounter();
        // The two objects are made in separate statements so that their order is fixed and nothing
        // else draws from the counter between them.
        std::unique_ptr<CObjectBase> a = Create(c.Class);
        std::unique_ptr<CObjectBase> b = Create(c.Class);
        ASSERT_TRUE(a && b) << c.Class;
        // Resources made from a name draw on the object base's counter first; only the last number counts here.
        EXPECT_STREQ(a->GetName().GetBaseString().c_str(), c.NamedFrom) << c.Class;
        // Consecutive numbers show that both names came from the same counter. If the counter
        // stood at 5 and the first object got 5, the second must get 6.
        EXPECT_EQ(b->GetName().GetNumber(), a->GetName().GetNumber() + 1) << c.Class;
        // The bound is "at least" and not "equal", because making an object can advance the
        // counter before its final name is chosen. The cast brings the number to the counter's
        // type for the comparison.
        EXPECT_GE(static_cast<int>(a->GetName().GetNumber()), first) << c.Class;
    }
}

// These components carry a fixed name without a number, yet creating one still advances the
// counter of its record by exactly one. The counter therefore follows creations and not the
// numbers visible in names. Abstract rows differ, as a failed creation leaves their counter alone.
TEST(RegisterClasses, FixedNamesStillAdvanceTheCounter)
{
    struct Case
    {
        const char* Class;
        const char* Name;
    };
    const Case cases[] = {{"CGameComponent_WorldManager", "WorldMgr"}, {"CGameComponent_PlayerManager", "Players"},
                          {"CGameComponent_AudioSystem", "AudioSystem"},
                          {"CGameComponent_DialogueTreeManager", "DialogueTree"},
                          {"CGameComponent_PathingSystem", "Pathing"}};
    for (const Case& c : cases)
    {
        const int counter = Record(c.Class)->GetInstanceCounter();
        std::unique_ptr<CObjectBase> made = Create(c.Class);
        ASSERT_NE(made, nullptr) << c.Class;
        EXPECT_STREQ(made->GetName().GetBaseString().c_str(), c.Name);
        // NoNumber marks a name that consists of the base string only, so the world manager is
        // plain "WorldMgr" with no index.
        EXPECT_EQ(made->GetName().GetNumber(), CIndexedString::NoNumber);
        EXPECT_EQ(Record(c.Class)->GetInstanceCounter(), counter + 1) << c.Class;
    }
}

// Builds and destroys a framework while standard output is captured, then compares its
// registration lines with HeldClasses one by one. Order, numbering and spelling all count, so a
// class missing from the log or one too many fails as well.
TEST(RegisterClasses, FrameworkLogsTheHeldClassesInOrder)
{
    // Declared first, so the temporary folder exists before the framework is built and is removed
    // only after it has been deleted.
    CTempWorkingFolder folder;
    const std::vector<std::string> lines = Lines(CaptureStdoutOf([] { delete NewTestFramework(); }));
    std::vector<std::string> framework;
    for (const std::string& line : lines)
        if (line.rfind("CGameFramework Registered class (", 0) == 0)
            framework.push_back(line);
    const size_t count = sizeof(HeldClasses) / sizeof(HeldClasses[0]);
    // An assertion and not an expectation, because the loop below indexes both lists up to count
    // and front and back need at least one entry.
    ASSERT_EQ(framework.size(), count);
    // Index and name are checked as one text. For i = 1 the line must be "CGameFramework
    // Registered class (1):CObjectComponent_MiniMapSettings".
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(framework[i], "CGameFramework Registered class (" + std::to_string(i) + "):" + HeldClasses[i]);
    // The first and last class are spelled out here independently of the array, so a change at
    // either end of HeldClasses has to be made here as well.
    EXPECT_EQ(framework.front(), "CGameFramework Registered class (0):CMiniMapWidget");
    EXPECT_EQ(framework.back(), "CGameFramework Registered class (" + std::to_string(count - 1) + "):CMessageBase");
}

// Each holder links itself in front of the list whose head variable it is given. After the two
// constructions the list runs from second to first, so CResourceObject is logged as 0 and
// CObjectBase, added earlier, as 1.
TEST(RegisterClasses, HolderListsLogFromTheHead)
{
    CClassHolder* list = nullptr;
    // The holders are local objects and the list only points to them, so they must stay in scope
    // until the last LogClasses call that uses it.
    CClassHolder first(*Record("CObjectBase"), list);
    CClassHolder second(*Record("CResourceObject"), list);
    const std::string log = CaptureStdoutOf([&list] { CClassHolder::LogClasses(list, "CPlatform"); });
    EXPECT_EQ(log, "CPlatform Registered class (0):CResourceObject\nCPlatform Registered class (1):CObjectBase\n");
    // A null head is a valid empty list and prints nothing, not even a heading.
    EXPECT_EQ(CaptureStdoutOf([] { CClassHolder::LogClasses(nullptr, "CPlatform"); }), "");
}

// A node that names a class a game supplies is logged in its place once such a record is registered, and left out
// (not counted) in a program without it.
TEST(RegisterClasses, ANamedHolderLogsItsClassOnlyWhenTheProgramHasIt)
{
    CClassHolder* list = nullptr;
    CClassHolder first(*Record("CObjectBase"), list);
    // Placed between the two classes that exist, so the walk has to step over this node and
    // continue. CObjectBase behind it is then logged as 1 and not as 2.
    CClassHolder absent("CNoSuchGameClass", list);
    // Built from a name and not from a record, unlike the first holder, yet the logged line has
    // the same form for both.
    CClassHolder named("CResourceObject", list);
    const std::string log = CaptureStdoutOf([&list] { CClassHolder::LogClasses(list, "CGameFramework"); });
    EXPECT_EQ(log, "CGameFramework Registered class (0):CResourceObject\n"
                   "CGameFramework Registered class (1):CObjectBase\n");
}
