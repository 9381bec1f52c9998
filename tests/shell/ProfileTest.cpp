// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/MemoryProfile.h"

using testing::ElementsAre;

namespace corvix {
namespace {

TEST(ProfileTest, TypedValuesFallBackToTheirDefaults) {
    MemoryProfile profile;
    // A key that was never set yields the default passed in.
    EXPECT_EQ(profile.getInt("Terminal", "FontSize", 10), 10);
    profile.setInt("Terminal", "FontSize", 12);
    profile.setDouble("Devices/Device0", "Timeout", 2.5);
    profile.setBool("General", "Flag", true);
    // "12abc" is stored as a string. getInt returns the default 8 for it rather than the leading
    // 12.
    profile.setString("Terminal", "Broken", "12abc");
    EXPECT_EQ(profile.getInt("Terminal", "FontSize", 10), 12);
    // Section names may hold slashes, and a double read back gives the exact 2.5.
    EXPECT_EQ(profile.getDouble("Devices/Device0", "Timeout", 10.0), 2.5);
    EXPECT_TRUE(profile.getBool("General", "Flag", false));
    EXPECT_EQ(profile.getInt("Terminal", "Broken", 8), 8) << "damaged values take the default";
    EXPECT_EQ(profile.getString("Terminal", "Missing", "dflt"), "dflt");
}

TEST(ProfileTest, SectionsNestAndRemoveWithTheirChildren) {
    MemoryProfile profile;
    profile.setInt("Devices", "ActiveDevice", 1);
    profile.setString("Devices/Device0", "Model", "PC");
    profile.setString("Devices/Device1", "Model", "KA104");
    profile.setString("Devices/Device1/Extra", "X", "y");
    // childSections lists only direct children, by their last name part and in order.
    // Devices/Device1/Extra adds no entry of its own under Devices.
    EXPECT_THAT(profile.childSections("Devices"), ElementsAre("Device0", "Device1"));
    // Removing Device1 drops it from the child list, while the parent section's own key
    // ActiveDevice stays until removed by name.
    profile.removeSection("Devices/Device1");
    EXPECT_THAT(profile.childSections("Devices"), ElementsAre("Device0"));
    EXPECT_TRUE(profile.contains("Devices", "ActiveDevice"));
    profile.remove("Devices", "ActiveDevice");
    EXPECT_FALSE(profile.contains("Devices", "ActiveDevice"));
}

}  // namespace
}  // namespace corvix
