// Every test program starts as the game does: the UI's classes are registered before any test builds a framework or
// creates a widget by name.

#include "framework/UI/UIRegisterClasses.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UIRegisterClasses();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
