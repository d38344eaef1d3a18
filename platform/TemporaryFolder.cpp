#include "platform/TemporaryFolder.h"

#include <cstdlib>

namespace rimo::platform
{

std::string getTemporaryFolder()
{
    const char* fromEnvironment = std::getenv ("TMPDIR");
    std::string folder = (fromEnvironment != nullptr && fromEnvironment[0] == '/') ? fromEnvironment : "/tmp";

    // Callers append file names directly, as with the trailing separator elsewhere.
    if (folder.back() != '/')
        folder += '/';

    return folder;
}

} // namespace rimo::platform
