<?xml version="1.0" encoding="utf-8"?>
<!-- The game description of the jump-run level, named by jumprun.xml's "ExpectedGml". The level is built at the tile
     maps' scale (a unit is a centimetre): its collision world pulls down by 980. The player is the runner, spawned at
     the level's entry point. -->
<Game name="hollowpinestorm">
  <GameComponent class="CGameComponent_PhysicsSystem_Simple" WorldSize="8000">
    <DefaultGravityAccceleration x="0" y="0" z="980"/>
  </GameComponent>
  <GameComponent class="CGameComponent_PlayerManager">
    <PlayerObjectTemplate Resource="resources/hollowpinestorm/objects/runner.obx"/>
    <Settings PlayerAutoSpawn="true"/>
  </GameComponent>
</Game>
