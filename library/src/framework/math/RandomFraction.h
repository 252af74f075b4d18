#pragma once
// The engine's random draws (spawns, loot, timers' phases, visual effects): on the main thread every draw is one call of
// the C library's rand, so a seed given with srand repeats a run; the order of the draws is part of what the callers
// do. A worker thread draws from a sequence of its own, so the draws a loader thread takes while the game goes on never
// shift the main thread's: which draws each thread gets no longer depends on how the threads interleave. Tests put a
// scripted source in place of rand.

using RandomIntegerSource = int (*)();

// The next raw draw, 0 or more.
int RandomInteger();
// (draw % 32767) / 32767 in single precision, the remainder taken on the unsigned value: 0 to 32766/32767.
float RandomFraction();
// Null restores the C library's rand. Applies to the main thread's draws only.
void SetRandomIntegerSource(RandomIntegerSource source);
// From now on the calling thread draws from its own sequence, started at the seed (threads call it as they start).
void UseOwnRandomSequence(unsigned int seed);
