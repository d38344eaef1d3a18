#include "framework/values/GlobalProperties.h"

#include "platform/TemporaryFolder.h"

namespace rimo
{
namespace
{
    struct GlobalProperties : PropertyContainer
    {
        // Runs while the module loads, where an exception would end the host:
        // without memory for a path the folder is simply left unset.
        GlobalProperties() noexcept
        {
            try
            {
                setProperty (globalProperty::temporaryFolder, platform::getTemporaryFolder());
            }
            catch (...)
            {
            }
        }
    };

    // Made at module load rather than first use, so it outlives the statics of
    // any code that uses it.
    [[maybe_unused]] const PropertyContainer& madeAtLoad = getGlobalProperties();
}

PropertyContainer& getGlobalProperties()
{
    static GlobalProperties globalProperties;
    return globalProperties;
}

} // namespace rimo
