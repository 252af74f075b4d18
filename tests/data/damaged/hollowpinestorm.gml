<?xml version="1.0" encoding="utf-8"?>
<!-- Stands in for the demo's game description: its one level uses templates that name themselves. -->
<Game name="damaged" Script="resources/hollowpinestorm/damaged.lua"
      initialLevel="resources/hollowpinestorm/damaged.xml"/>
