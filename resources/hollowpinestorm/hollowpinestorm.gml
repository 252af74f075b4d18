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
  <GameComponent class="CGameComponent_Cursor"/>
  <!-- Starts the renderer and builds a program from the built-in shaders on its first frame. -->
  <GameComponent class="CGameComponent_RenderDemo"/>
  <Renderer>
    <SceneGraph name="GameWorld">
      <RenderGroup name="PRIORITY_GROUP_WORLD" world_space_sort="false"/>
    </SceneGraph>
  </Renderer>
  <LevelList>
    <Level file="resources/hollowpinestorm/levels/clearing.xml"/>
  </LevelList>
</Game>
