/*
 * Checks that the process-wide property container already holds the temporary folder when tests
 * run, equal to the platform's folder and ending in a slash, and that getGlobalProperties returns
 * the same object on every call.
 */
#include "framework/values/GlobalProperties.h"

#include "platform/TemporaryFolder.h"

#include <gtest/gtest.h>

TEST (GlobalPropertiesTest, HoldsTheTemporaryFolderFromModuleLoad)
{
    const auto& properties = rimo::getGlobalProperties();

    ASSERT_TRUE (properties.hasProperty<std::string> (rimo::globalProperty::temporaryFolder));
    const auto folder = properties.getProperty<std::string> (rimo::globalProperty::temporaryFolder);
    EXPECT_EQ (folder, rimo::platform::getTemporaryFolder());
    ASSERT_FALSE (folder.empty());
    EXPECT_EQ (folder.back(), '/');
    EXPECT_EQ (&properties, &rimo::getGlobalProperties());
}
