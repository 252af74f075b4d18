#pragma once
// A request from outside the game (SIGTERM, SIGINT) that the process stop. The platform entry's signal handlers set it;
// the main loop and long loops (a level's objects) end early on it. Safe to set from a signal handler.

// Whether a stop was asked for.
bool IsStopRequested();
// The signal that asked, 0 without a request.
int GetStopSignal();
// Records the request; async-signal-safe.
void RequestStop(int signal);
// Forgets a request (a new run in the same process, tests).
void ClearStopRequest();
