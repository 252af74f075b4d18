<?xml version="1.0" encoding="utf-8"?>
<!-- Hollow Pine Storm: the demo game. The program always starts this file; it is read loose, before the package
     beside it is mounted. Every later capability of the engine adds to it. -->
<Game name="hollowpinestorm"
      Script="resources/hollowpinestorm/scripts/game.lua"
      initialLevel="resources/hollowpinestorm/levels/clearing.xml"
      initialUIScreen="resources/hollowpinestorm/ui/startscreen.obx">
  <!-- Configure the built-in input and cursor components; the rest stay as the framework made them. Touches, tilt,
       gestures and typed text reach the controls through the platform device. -->
  <GameComponent class="CGameInput">
    <InputDevice class="CInputDevice_PlatformNative"/>
  </GameComponent>
  <!-- The mouse cursor: a clear ring centred on the pointer, shown only while a mouse moves it (a touch or a key
       hides it again). -->
  <GameComponent class="CGameComponent_Cursor">
    <Material resource="resources/hollowpinestorm/ui/cursor.mat" Xoff="0" Yoff="0"/>
  </GameComponent>
  <!-- The demonstration component: its welcome text in the game scene graph and its test sound request. -->
  <GameComponent class="CGameComponent_Test"/>
  <!-- The clearing measures about a metre per unit: its collision worlds span 200 units and pull down by 9.8. -->
  <GameComponent class="CGameComponent_PhysicsSystem_Simple" WorldSize="200">
    <DefaultGravityAccceleration x="0" y="0" z="9.8"/>
  </GameComponent>
  <!-- Every player without an object of the level gets this one at the level's entry point. -->
  <GameComponent class="CGameComponent_PlayerManager">
    <PlayerObjectTemplate Resource="resources/hollowpinestorm/objects/player.obx"/>
  </GameComponent>
  <!-- Every local player entering a level gets a camera that follows it. -->
  <GameComponent class="CGameComponent_ViewManager">
    <PlayerCameraTemplate Resource="resources/hollowpinestorm/objects/playercamera.obx"/>
  </GameComponent>
  <!-- Sums the rumble sources around a point: the player camera's shaker asks where it stands. -->
  <GameComponent class="CGameComponent_RumbleManager"/>
  <!-- A level left is saved in the user folder and comes back as it was left. -->
  <GameComponent class="CGameComponent_WorldManager" save_world_states="true"/>
  <!-- Message boxes for the player, from the templates in the game's "ui" folder. -->
  <GameComponent class="CGameComponent_PlayerInformationSystem"/>
  <!-- Conversations (the ranger's tree in the "dialogue" folder), missions, checkpoints, stores and ads. -->
  <GameComponent class="CGameComponent_DialogueTreeManager">
    <TextDisplay TimePerTextCharacter="0.04" PreResponsePause="0.25" EndSentencePause="0.3"/>
    <Camera BlendTime="0.5"/>
    <UI resource="resources/hollowpinestorm/ui/dialoguescreen.obx"/>
  </GameComponent>
  <GameComponent class="CGameComponent_MissionManager"/>
  <GameComponent class="CGameComponent_CheckpointManager"/>
  <GameComponent class="CGameComponent_InventoryStoreManager"/>
  <!-- The chest's loot: four or five items, lamps three times as often as pine cones. -->
  <GameComponent class="CGameComponent_LootManager">
    <LootTag name="chest" MinNumItems="4" MaxNumItems="5">
      <Loot resource="resources/hollowpinestorm/objects/lootlamp.obx" probability="3"/>
      <Loot resource="resources/hollowpinestorm/objects/lootcone.obx" probability="1"/>
    </LootTag>
  </GameComponent>
  <GameComponent class="CGameComponent_AdManager"/>
  <!-- Online services: the game's web service (the setting "settings.online.webservice": the address a run's
       HOLLOWPINE_WEBSERVICE names, as scripts/run-game does for its stub on a free port, else 127.0.0.1:8088), and
       the downloads of the online screen's "Bonus" button, from that web service. -->
  <GameComponent class="CGameComponent_OnlinePlatform">
    <Platform class="COnlinePlatform_HVK" name="hollowpine">
      <AppData name="hollowpinestorm"/>
      <Leaderboard name="clearing"><Board id="1"/></Leaderboard>
    </Platform>
  </GameComponent>
  <GameComponent class="CGameComponent_DownloadManager"/>
  <!-- The career: "track01" pays 1000, 500, 200 and 100 for the first four places, and a first or second place
       there unlocks "track02" (the names are the levels' file names); an unlock is announced on its own screen. The
       showroom sells the red Ember and the cheaper purple Dormouse. -->
  <GameComponent class="CGameComponent_RaceManager">
    <Race name="track01">
      <Prize position="0" cash="1000"/>
      <Prize position="1" cash="500"/>
      <Prize position="2" cash="200"/>
      <Prize position="3" cash="100"/>
    </Race>
    <Race name="track02">
      <UnlockRequirement name="track01" min_finish="1"/>
    </Race>
    <RaceUnlockedUIScreen resource="resources/hollowpinestorm/ui/raceunlocked.obx"/>
    <PlayerVehicle resource="resources/hollowpinestorm/objects/playercar.obx" index="0"/>
    <PlayerVehicle resource="resources/hollowpinestorm/objects/playercar_purple.obx" index="1"/>
  </GameComponent>
  <!-- Texts without a font of their own use the system font; the start screen's labels and the HUD's title take
       theirs by style. -->
  <GameComponent class="CUIManager">
    <DefaultFont resource="resources/basic/fonts/system.ttf" size="14"/>
    <FontStyle name="button" resource="resources/basic/fonts/system.ttf" size="20" units="px"/>
    <FontStyle name="hud" resource="resources/basic/fonts/system.ttf" size="16" units="px" drop_shadow="true"/>
  </GameComponent>
  <!-- The level's mini-maps, which the HUD's map shows with icons for the player, the lanterns and the turret. -->
  <GameComponent class="CMiniMapManager"/>
  <!-- Game-wide AI settings, for the brains of the clearing's guard and turret to look up: how near the player may
       come before they take notice. -->
  <GameComponent class="CGameComponent_AISystem">
    <Properties>
      <Property name="NoticeDistance" type="float" value="12"/>
    </Properties>
  </GameComponent>
  <!-- Serves the level's path data to path planners, lends shared planners to goals and keeps each world's
       avoidance grid. -->
  <GameComponent class="CGameComponent_PathingSystem"/>
  <!-- The gauntlet's game component, there before any level is read, so that the power-ups a generated gauntlet level
       makes find it: it publishes the player's health, loads the power-ups' screens and gives scripts the gauntlet's
       functions. -->
  <GameComponent class="CGameComponent_GauntletGame"/>
  <!-- The sequencer renders the piano graph, which the music room's keyboard plays into. -->
  <GameComponent class="CGameComponent_AudioSequencer">
    <DefaultGraph resource="resources/hollowpinestorm/objects/pianograph.obx"/>
  </GameComponent>
  <!-- Starts the renderer and builds a program from the built-in shaders on its first frame. -->
  <GameComponent class="CGameComponent_RenderDemo"/>
  <Renderer>
    <SceneGraph name="GameWorld">
      <RenderGroup name="PRIORITY_GROUP_WORLD" world_space_sort="false"/>
    </SceneGraph>
  </Renderer>
  <LevelList>
    <Level file="resources/hollowpinestorm/levels/clearing.xml"/>
    <Level file="resources/hollowpinestorm/levels/hollow.xml"/>
    <Level file="resources/hollowpinestorm/levels/track01.xml"/>
    <Level file="resources/hollowpinestorm/levels/track02.xml"/>
  </LevelList>
</Game>
