<?xml version="1.0" encoding="utf-8"?>
<!-- The game description of the gauntlet, named by gauntlet.xml's "ExpectedGml": the player is the gauntlet's hero,
     spawned at the start the generator placed. The gauntlet game component is the game's own
     (hollowpinestorm.gml): the power-ups the generator makes while the level is read look for it. -->
<Game name="hollowpinestorm">
  <GameComponent class="CGameComponent_PlayerManager">
    <PlayerObjectTemplate Resource="resources/hollowpinestorm/objects/gauntlet/hero.obx"/>
    <Settings PlayerAutoSpawn="true"/>
  </GameComponent>
</Game>
