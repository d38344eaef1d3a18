#pragma once

#include <clocale>
#include <locale>
#include <string>

namespace rimo::test
{

/** Switches the C and C++ global locales for one scope, when the locale exists. */
class ScopedLocale
{
public:
    explicit ScopedLocale (const char* name)
        : previous (std::setlocale (LC_ALL, nullptr))
    {
        active = std::setlocale (LC_ALL, name) != nullptr;

        if (active)
            previousGlobal = std::locale::global (std::locale (name));
    }

    ~ScopedLocale()
    {
        std::setlocale (LC_ALL, previous.c_str());

        if (active)
            std::locale::global (previousGlobal);
    }

    ScopedLocale (const ScopedLocale&) = delete;
    ScopedLocale& operator= (const ScopedLocale&) = delete;

    bool isActive() const { return active; }

private:
    std::string previous;
    std::locale previousGlobal;
    bool active = false;
};

} // namespace rimo::test
