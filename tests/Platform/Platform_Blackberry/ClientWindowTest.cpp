#include "Platform/Platform_Blackberry/ClientWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

TEST(ClientWindow, HeadlessWindowPresentsAtTheDisplayRefresh)
{
    std::unique_ptr<CClientWindow> window(CClientWindow::CreateClientWindow(false));
    ASSERT_TRUE(window);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
        window->SwapBuffers();
    // The first present goes at once, each later one a sixtieth of a second after the one before.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(3 * 16667));
    EXPECT_FALSE(window->Update());
    window->SystemRequestedShutdown();
    EXPECT_TRUE(window->Update());
}
