#pragma once

#include <string>

namespace rimo::platform
{

/** The user's temporary folder as the system reports it ($TMPDIR when it names an
    absolute path, else "/tmp"), UTF-8, always ending with "/". Any thread;
    allocates; never throws anything but std::bad_alloc. */
std::string getTemporaryFolder();

} // namespace rimo::platform
