#pragma once
// Registered and creatable by name already; the brain's thinking comes with its subsystem. Its named properties and
// the evaluator switches that scripts reach are here already.

#include "framework/core/IndexedString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyOwner.h"
#include "framework/game/Interface_Pausable.h"

#include <map>

class CObjectComponent_AIBrain : public CObjectComponentBase, public CInterface_Pausable, public CPropertyOwner
{
public:
    DECLARE_OBJECT_CLASS()

    // The defaults hold "ScriptedMoveTarget", an empty object reference: the path a patrol route hands the brain.
    explicit CObjectComponent_AIBrain(const CIndexedString& name);

    void EnableEvaluator(unsigned int index, bool enable) { EvaluatorEnabled[index] = enable; }
    // Evaluators are enabled until switched off.
    bool IsEvaluatorEnabled(unsigned int index) const
    {
        auto found = EvaluatorEnabled.find(index);
        return found == EvaluatorEnabled.end() || found->second;
    }

private:
    std::map<unsigned int, bool> EvaluatorEnabled;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_AIBrain)
