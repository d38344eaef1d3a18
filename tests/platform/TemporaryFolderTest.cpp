/*
 * Checks that getTemporaryFolder uses TMPDIR only when it holds an absolute path, and that the
 * result ends with "/" in every case shown. ScopedTmpDir sets or removes the variable for one case
 * and restores the earlier value afterwards.
 */
#include "platform/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using rimo::platform::getTemporaryFolder;

namespace
{
/** Sets or clears TMPDIR for one scope. */
class ScopedTmpDir
{
public:
    explicit ScopedTmpDir (const char* value)
    {
        // The old value is copied into a string before apply calls setenv, which may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv ("TMPDIR"))
            previous = old;

        apply (value);
    }

    ~ScopedTmpDir() { apply (previous ? previous->c_str() : nullptr); }

private:
    static void apply (const char* value)
    {
        if (value != nullptr)
            setenv ("TMPDIR", value, 1);
        else
            unsetenv ("TMPDIR");
    }

    std::optional<std::string> previous;
};
}

TEST (TemporaryFolderTest, EndsWithASeparatorWhateverTheEnvironment)
{
    // Unset, empty and relative values all fall back to "/tmp/". A trailing separator is not
    // doubled, the root stays "/", and non-ASCII UTF-8 bytes pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { nullptr, "/tmp/" },
        { "", "/tmp/" },
        { "relative/dir", "/tmp/" },
        { "/var/tmp", "/var/tmp/" },
        { "/var/tmp/", "/var/tmp/" },
        { "/", "/" },
        { "/home/\xc3\xa4/tmp", "/home/\xc3\xa4/tmp/" },
    };

    for (const auto& [value, expected] : cases)
    {
        ScopedTmpDir tmpDir (value);
        EXPECT_EQ (getTemporaryFolder(), expected) << "TMPDIR " << (value != nullptr ? value : "unset");
    }
}
