/*
 * Lets a test script what a device posts: each poll counts itself, appends one event per number in
 * Posts, then runs the optional hook.
 */
#include "InputTestSupport.h"

IMPLEMENT_OBJECT_CLASS(CTestDevice, &Class_CInputDevice)
IMPLEMENT_OBJECT_CLASS(COtherTestDevice, &Class_CTestDevice)

CTestDevice::CTestDevice(std::initializer_list<int> posts)
    : CInputDevice(Class_CTestDevice.GetUniqueObjectName()), Posts(posts)
{
}

COtherTestDevice::COtherTestDevice(std::initializer_list<int> posts)
    : CTestDevice(Class_COtherTestDevice.GetUniqueObjectName())
{
    // Posts is a base class member, so it can't be set in this initializer list.
    Posts = posts;
}

bool CTestDevice::GetInput(CControlMap& controls, std::vector<CInputEvent>& events)
{
    ++Polls;
    for (int value : Posts)
    {
        const auto number = static_cast<EGameInputControl>(value);
        events.emplace_back(controls.GetControl(number), number);
    }
    if (OnPoll)
        OnPoll();
    return true;
}
