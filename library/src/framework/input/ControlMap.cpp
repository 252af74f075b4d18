/*
 * Stores, replaces and looks up controls by number. AddControl keeps the number vector and the
 * name map in step, while both lookups read the vector, in which unfilled numbers stay null.
 */
#include "framework/input/ControlMap.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/input/InputControlBase.h"

#include <cstddef>
#include <iterator>

CControlMap::~CControlMap()
{
    for (CInputControlBase* control : Controls)
        delete control;
    Controls.clear();
    Names.clear();
}

// Takes the control over even on a negative number, so the caller must not use or delete it after
// that. A null control empties the slot.
void CControlMap::AddControl(EGameInputControl value, CInputControlBase* control)
{
    if (static_cast<int>(value) < 0)
    {
        RQWarning(false, "0", "library/src/Platform/PlatformInput", 552, "Assert!");
        RQDebugBreak();
        delete control;
        return;
    }
    const size_t index = static_cast<size_t>(value);
    // Number 5 added to an empty map makes six slots, with 0 to 4 null.
    if (Controls.size() < index + 1)
        Controls.resize(index + 1, nullptr);
    // Adding a control again at its own number deletes nothing, since old equals control.
    CInputControlBase* old = Controls[index];
    Controls[index] = control;
    if (old && old != control)
    {
        // The name index must not keep a pointer to the control going away.
        for (auto it = Names.begin(); it != Names.end();)
            it = it->second == old ? Names.erase(it) : std::next(it);
        delete old;
    }
    if (control)
        Names.emplace(control->GetName(), control);
}

CInputControlBase* CControlMap::GetControl(EGameInputControl value) const
{
    const int index = static_cast<int>(value);
    return index >= 0 && static_cast<size_t>(index) < Controls.size() ? Controls[index] : nullptr;
}

int CControlMap::GetControlIndex(const CString& name) const
{
    for (size_t i = 0; i < Controls.size(); ++i)
        if (Controls[i] && Controls[i]->GetName() == name)
            return static_cast<int>(i);
    return -1;
}
