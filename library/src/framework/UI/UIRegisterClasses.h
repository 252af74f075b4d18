#pragma once
// The UI's class registration: one start-up step, called by the program before the game framework exists, makes
// every UI class creatable by name in a fixed order. Calling it explicitly, rather than relying on each file's static
// initialiser, keeps the classes in the program whatever the linker would drop, and fixes their order.

class CClass;

// Registers every UI class in order; running it again registers nothing twice.
void UIRegisterClasses();

// The records the step registers, in its order, ending with null.
const CClass* const* UIRegisteredClasses();
