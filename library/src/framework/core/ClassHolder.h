#pragma once
// A list node naming a class whose record its own source file builds. The registration log walks the lists; a holder
// neither builds nor registers anything. The engine's list is CClassHolder::Storage; the game and the platform layer
// keep lists of their own with the same nodes.

class CClass;

class CClassHolder
{
public:
    // Pushes the node at the head of the engine's list.
    explicit CClassHolder(CClass& heldClass) : CClassHolder(heldClass, Storage) {}
    // Pushes the node at the head of the given list.
    CClassHolder(CClass& heldClass, CClassHolder*& list) : Next(list), HeldClass(&heldClass) { list = this; }
    // Pushes a node for a class the list names but a game supplies: it is logged in its place when the program links
    // a record of that name, and left out (not counted) when it does not.
    CClassHolder(const char* className, CClassHolder*& list) : Next(list), HeldName(className) { list = this; }

    CClassHolder(const CClassHolder&) = delete;
    CClassHolder& operator=(const CClassHolder&) = delete;

    // The class the node names: its record, or for a named node the registered record of that name; null for a named
    // class the program does not have.
    const CClass* GetHeldClass() const;

    // One line "<owner> Registered class (<n>):<name>" per node from the head whose class the program has, n counting
    // from 0.
    static void LogClasses(const CClassHolder* head, const char* owner);

    CClassHolder* Next;
    // Null for a named node; read the class through GetHeldClass.
    CClass* HeldClass = nullptr;
    const char* HeldName = nullptr;

    // Zero-initialised before any static initialiser runs, so nodes may push from any unit.
    static CClassHolder* Storage;
};

// The game's walk over its own list. The engine's own definition does nothing; a game that links its own replaces it.
void AppRegisterClasses();
