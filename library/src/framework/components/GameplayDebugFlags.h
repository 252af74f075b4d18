#pragma once
// Switches of the gameplay components' debug drawing. The UI's F9 key flips perception's.

extern bool GDebugPerception;
