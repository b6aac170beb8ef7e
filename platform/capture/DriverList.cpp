/*
 * Builds the ordered list of capture drivers from the registry's configured entries, or from a
 * default list, by expanding each entry into the test pattern or V4L2 devices. open_driver later
 * opens one listed entry as a live driver.
 */
#include "platform/capture/DriverList.h"

#include "platform/automation/FormkitHome.h"
#include "platform/automation/Registry.h"
#include "platform/capture/TestPatternDriver.h"
#include "platform/capture/V4l2Driver.h"
#include "platform/core/String.h"

#include <filesystem>
#include <optional>
#include <variant>

namespace fk::capture {

namespace {

// The configured entries, or none when the registry does not configure the list.
std::optional<std::vector<std::string>> configured_entries() {
    std::error_code error;
    // Without the registry database file, the registry is not opened and the default list applies.
    if (!std::filesystem::exists(com::formkit_home() / "registry.db", error)) return std::nullopt;
    auto registry = com::Registry::process_registry();
    if (!registry || !registry.value()->key_exists(kCaptureDriversKey)) return std::nullopt;
    std::vector<std::string> entries;
    for (std::size_t index = 0; index < kMaxDrivers; ++index) {
        auto value = registry.value()->value(kCaptureDriversKey, core::from_utf8("Driver" + std::to_string(index)));
        // Missing values are skipped, so a gap between Driver0 and Driver2 still reads both;
        // values that are not text are ignored too.
        if (!value) continue;
        if (auto const* text = std::get_if<std::u16string>(&value.value())) entries.push_back(core::to_utf8(*text));
    }
    return entries;
}

void add_v4l2(std::vector<DriverEntry>& drivers, const std::string& node) {
    // The node is opened only to read its name and version for the list.
    auto driver = V4l2Driver::open(v4l2_devices(), node);
    if (!driver) return; // not a video capture node (metadata, output), or not openable
    drivers.push_back({DriverEntry::Kind::V4l2, node, driver.value()->name(), driver.value()->version()});
}

} // namespace

std::vector<DriverEntry> installed_drivers() {
    std::vector<std::string> const entries = configured_entries().value_or(std::vector<std::string>{"v4l2", "testpattern"});
    std::vector<DriverEntry> drivers;
    for (std::string const& entry : entries) {
        if (entry == "testpattern") {
            TestPatternDriver pattern;
            drivers.push_back({DriverEntry::Kind::TestPattern, {}, pattern.name(), pattern.version()});
        } else if (entry == "v4l2") {
            for (std::string const& node : v4l2_devices().nodes())
                add_v4l2(drivers, node);
        } else if (entry.rfind("/dev/", 0) == 0) {
            // An explicit node is listed only when enumeration also finds it; an entry that is
            // repeated, or also covered by "v4l2", is listed again.
            for (std::string const& node : v4l2_devices().nodes())
                if (node == entry) add_v4l2(drivers, node);
        }
    }
    // Truncation keeps the first ten in configured order.
    if (drivers.size() > kMaxDrivers) drivers.resize(kMaxDrivers);
    return drivers;
}

core::Result<std::unique_ptr<CaptureDriver>> open_driver(const DriverEntry& entry) {
    // Every kind other than the test pattern is reopened by its device node, so a node that went
    // away since listing gives the open error.
    if (entry.kind == DriverEntry::Kind::TestPattern)
        return std::unique_ptr<CaptureDriver>(std::make_unique<TestPatternDriver>());
    auto driver = V4l2Driver::open(v4l2_devices(), entry.device);
    if (!driver) return driver.release_error();
    return std::unique_ptr<CaptureDriver>(driver.release_value());
}

} // namespace fk::capture
