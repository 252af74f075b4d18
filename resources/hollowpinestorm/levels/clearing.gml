<?xml version="1.0" encoding="utf-8"?>
<!-- The clearing's own game components, made when the clearing loads (its "ExpectedGml"): the checkpoint race run
     through the arches round the open ground west of the campfire. -->
<Game name="hollowpinestorm">
  <GameComponent class="CGameComponent_CheckPointRace"/>
</Game>
