#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace rimo::test
{

/** PATH is path for the object's life, then what it was (unset when it was).
    Tests that look for programs use it; not thread-safe, like setenv. */
class ScopedSearchPath
{
public:
    explicit ScopedSearchPath (const std::string& path)
    {
        if (const auto* old = std::getenv ("PATH"))
            previous = old;

        ::setenv ("PATH", path.c_str(), 1);
    }

    ~ScopedSearchPath()
    {
        if (previous.has_value())
            ::setenv ("PATH", previous->c_str(), 1);
        else
            ::unsetenv ("PATH");
    }

    ScopedSearchPath (const ScopedSearchPath&) = delete;
    ScopedSearchPath& operator= (const ScopedSearchPath&) = delete;

private:
    std::optional<std::string> previous;
};

} // namespace rimo::test
