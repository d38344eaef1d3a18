#pragma once

// Gives a module test program an X display of its own for its whole run: an Xvfb
// server at 96 DPI, large enough for the editor at twice its size, named by
// $DISPLAY before the program or the module it loads opens a window. Header-only;
// the program links ScopedXvfb.cpp and DisplayAtoms.cpp.

#include "tests/host/ScopedXvfb.h"
#include "tests/support/DisplayAtoms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace rimo::test
{

class PrivateDisplay : public ::testing::Environment
{
public:
    static constexpr int width = 1600;
    static constexpr int height = 1200;
    static constexpr int dpi = 96;

    void SetUp() override
    {
        server = std::make_unique<ScopedXvfb> (width, height, dpi);
        setenv ("DISPLAY", server->getDisplayName().c_str(), 1);
        internWindowManagerAtoms();
    }

    void TearDown() override
    {
        server.reset();
    }

private:
    std::unique_ptr<ScopedXvfb> server;
};

// Registered before main runs, so every test and the module see this display.
inline auto* const privateDisplay = ::testing::AddGlobalTestEnvironment (new PrivateDisplay);

} // namespace rimo::test
