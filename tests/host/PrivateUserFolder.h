#pragma once

// Points the loaded modules' per-user folder ($XDG_CONFIG_HOME, read by the
// platform layer inside the module) at a fresh temporary folder for the whole
// test program, so settings files and user presets never reach the real home
// folder. Header-only; include it from one source file of a module test program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace rimo::test
{

class PrivateUserFolder : public ::testing::Environment
{
public:
    /** The folder the modules take as the user's application-data folder. */
    static std::filesystem::path get()
    {
        static const auto folder = std::filesystem::temp_directory_path()
                                   / ("brink-module-test-" + std::to_string (std::random_device()()));
        return folder;
    }

    void SetUp() override
    {
        std::filesystem::create_directories (get());
        setenv ("XDG_CONFIG_HOME", get().c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all (get(), ignored);
    }
};

// Registered before main runs, so no test sees the real folder.
inline auto* const privateUserFolder = ::testing::AddGlobalTestEnvironment (new PrivateUserFolder);

} // namespace rimo::test
