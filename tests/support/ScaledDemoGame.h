#pragma once
// The demo game at a larger scale, for measuring how frame costs grow with the number of world objects: its level's
// objects copied side by side.

#include <string>

// The level text with its objects copied count times. Copy k stands k steps along a square grid; its ids and the
// references between them are moved past the other copies', and the property names it publishes get "_k" appended
// (copy 0 keeps the original's). The world element and anything outside it stay once.
std::string ScaleDemoLevel(const std::string& level, int count);

// Copies the demo game's loose files from the resources folder into <folder>/resources, without the package built
// from them, with the demo level copied count times, the physics world's size grown to hold the copies, and the game
// script's trip on to the dungeon left out when copied more than once.
void CopyScaledDemoGame(const std::string& resources, const std::string& folder, int count);
