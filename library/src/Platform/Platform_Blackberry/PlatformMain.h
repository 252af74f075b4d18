#pragma once
// The platform entry: builds the application from the arguments, initialises it and runs frames until it is asked to
// quit. A headless run ends by itself: with HOLLOWPINE_EXIT_AFTER_FRAMES=N in the environment the entry asks the
// application to shut down after N frames, as the navigator's exit event would.

// Returns 0.
int bb_main(int argc, const char** argv);
