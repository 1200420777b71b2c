#include "Foundation/AppConfiguration.h"

#include <gtest/gtest.h>

TEST(AppConfigurationLocations, DataFolderAndFileFollowTheApplicationSupportFolder) {
    using korvessa::AppConfiguration;
    EXPECT_EQ(AppConfiguration::configDirectoryURL(), AppConfiguration::applicationSupportURL() / "korvesa");
    EXPECT_EQ(AppConfiguration::configFileURL(), AppConfiguration::configDirectoryURL() / "config.json");
}
