#pragma once

#include "platform/SystemLanguage.h"

#include <optional>
#include <string>

namespace rimo::platform
{

/** The two application-data roots: the folder shared by all users (read-only
    data a package installs, such as factory presets, help files and typefaces)
    and the folder of the current user (files the plug-in writes). UTF-8
    absolute paths without a trailing "/" (apart from "/" itself); empty when
    unknown. */
struct ApplicationDataRoots
{
    std::string common;
    std::string user;
};

/** The per-user application-data folder by the XDG base-directory rules:
    $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config when HOME is
    absolute, else empty (relative values are ignored, as XDG demands). The
    override of setApplicationDataRootsForTesting wins. Any thread; allocates. */
std::string getUserApplicationDataFolder();

/** The application-data folder shared by all users: "/usr/share", the system
    data folder where packages install their files. Deliberately not the first
    entry of $XDG_DATA_DIRS, which desktops point at sandbox exports; the
    installer and the plug-in must agree on one place. The override of
    setApplicationDataRootsForTesting wins. Any thread; allocates. */
std::string getCommonApplicationDataFolder();

/** The per-user rule of getUserApplicationDataFolder on the variables lookup
    gives. Any thread; allocates. */
std::string userApplicationDataFolderFromEnvironment (const EnvironmentLookup& lookup);

/** Replaces both roots process-wide until called again; std::nullopt returns to
    the system's folders. For tests, so they never read or write the real home
    folder; tests wrap it in a scope. Any thread. */
void setApplicationDataRootsForTesting (std::optional<ApplicationDataRoots> roots);

/** The override in force, if any. Any thread; allocates. */
std::optional<ApplicationDataRoots> getApplicationDataRootsForTesting();

} // namespace rimo::platform
