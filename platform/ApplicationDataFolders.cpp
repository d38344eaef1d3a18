/*
 * Resolves the shared and per-user application-data folders, with a process-wide override that
 * replaces both. The override sits in one function-local static guarded by a mutex. Both getters
 * read it first, as a copy taken under the lock. Without an override, the user folder follows the
 * XDG rule on environment variables and the common folder is fixed.
 */
#include "platform/ApplicationDataFolders.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace rimo::platform
{
namespace
{
    struct Override
    {
        std::mutex mutex;
        std::optional<ApplicationDataRoots> roots;
    };

    Override& installedOverride()
    {
        static Override instance;
        return instance;
    }

    /** value without trailing separators, or empty when it is not absolute. */
    std::string absoluteFolder (const char* value)
    {
        // Unset or relative values count as unknown, so HOME="home/u" gives empty.
        if (value == nullptr || value[0] != '/')
            return {};

        std::string folder (value);

        // At least one character is kept so "/" stays "/". "/home/u//" becomes "/home/u".
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();

        return folder;
    }
}

std::string userApplicationDataFolderFromEnvironment (const EnvironmentLookup& lookup)
{
    auto configHome = absoluteFolder (lookup ("XDG_CONFIG_HOME"));

    if (! configHome.empty())
        return configHome;

    auto home = absoluteFolder (lookup ("HOME"));

    if (home.empty())
        return {};

    // HOME="/" gives "/.config" rather than "//.config".
    return (home == "/" ? std::string() : home) + "/.config";
}

std::string getUserApplicationDataFolder()
{
    if (auto roots = getApplicationDataRootsForTesting())
        return roots->user;

    return userApplicationDataFolderFromEnvironment ([] (const char* name) { return std::getenv (name); });
}

std::string getCommonApplicationDataFolder()
{
    if (auto roots = getApplicationDataRootsForTesting())
        return roots->common;

    return "/usr/share";
}

void setApplicationDataRootsForTesting (std::optional<ApplicationDataRoots> roots)
{
    auto& current = installedOverride();
    const std::lock_guard<std::mutex> lock (current.mutex);
    current.roots = std::move (roots);
}

std::optional<ApplicationDataRoots> getApplicationDataRootsForTesting()
{
    auto& current = installedOverride();
    const std::lock_guard<std::mutex> lock (current.mutex);
    return current.roots;
}

} // namespace rimo::platform
