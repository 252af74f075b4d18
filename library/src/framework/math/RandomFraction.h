#pragma once
// The random numbers of the visual effects (star fields, lens blobs): every draw is one call of the C library's
// rand, and the order of the draws is part of what those effects do. Tests put a scripted source in its place.

using RandomIntegerSource = int (*)();

// The next raw draw, 0 or more.
int RandomInteger();
// (draw % 32767) / 32767 in single precision, the remainder taken on the unsigned value: 0 to 32766/32767.
float RandomFraction();
// Null restores the C library's rand.
void SetRandomIntegerSource(RandomIntegerSource source);
