#pragma once
// Helpers around particle systems.

#include "framework/core/BaseString.h"
#include "framework/io/XmlElement.h"

#include <vector>

class CResourceObject_ParticleSystem;
class CWorldObjectBase;

class CParticleUtil
{
public:
    // A new world object carrying a particle-system component for the system, which deletes the object once the effect
    // has finished; in no world yet, owned by the caller.
    static CWorldObjectBase* CreateParticleSystemWorldObject(CResourceObject_ParticleSystem& system);

    // One C library rand() per draw, so that a seeded run repeats its effects: (rand() mod 32767) / 32767, in
    // [0, 32766 / 32767].
    static float RandomUnit();
    // The index of the name in the table, compared exactly; 0 when no name matches.
    static int FindNameIndex(const std::vector<CString>& names, const CString& text);
    // A stored index read back as its name; an index outside the table names entry 0 (an empty table: the empty name).
    static const CString& NameAt(const std::vector<CString>& names, int index);
    // A draw spread over the range around zero: (u - 0.5) * range.
    static float RandomOffset(float range) { return (RandomUnit() - 0.5f) * range; }

    // The element children of a module element in document order, text skipped.
    template <typename F>
    static void ForEachChild(const CXmlElement& element, F&& f)
    {
        for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
            if (!child->isTextElement())
                f(*child);
    }
};
