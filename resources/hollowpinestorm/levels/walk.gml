<?xml version="1.0" encoding="utf-8"?>
<!-- The game description of every level walked on foot (the clearing, the hollow, the dungeon), named by their
     "ExpectedGml": the player manager gets the walker back and spawns it, after a race level gave it no template
     and left spawning to its race. It names no race component, so a race level's goes when one of these loads. -->
<Game name="hollowpinestorm">
  <GameComponent class="CGameComponent_PlayerManager">
    <PlayerObjectTemplate Resource="resources/hollowpinestorm/objects/player.obx"/>
    <Settings PlayerAutoSpawn="true"/>
  </GameComponent>
</Game>
