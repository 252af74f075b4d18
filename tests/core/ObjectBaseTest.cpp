#include "framework/core/ObjectBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<const CObjectBase*> ListedAmong(const std::vector<const CObjectBase*>& wanted)
{
    std::vector<const CObjectBase*> found;
    CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection);
    for (const CObjectBase* object = CObjectBase::GlobalObjectList; object; object = object->GetNextObject())
        for (const CObjectBase* candidate : wanted)
            if (object == candidate)
                found.push_back(object);
    return found;
}
} // namespace

TEST(ObjectBase, EveryLiveObjectIsListedNewestFirst)
{
    CObjectBase first(CIndexedString("first", CIndexedString::NoNumber));
    auto* second = new CObjectBase(CIndexedString("second", CIndexedString::NoNumber));
    CObjectBase third(*second); // a copy is a new object of its own
    EXPECT_EQ(CObjectBase::GlobalObjectList, &third);
    EXPECT_EQ(third.GetName(), second->GetName());
    EXPECT_EQ(third.GetNetworkHandle(), -1);
    EXPECT_EQ(ListedAmong({&first, second, &third}), (std::vector<const CObjectBase*>{&third, second, &first}));
    delete second;
    EXPECT_EQ(ListedAmong({&first, &third}), (std::vector<const CObjectBase*>{&third, &first}));
}
