// Runs a test body under another local zone (TZ; null: TZ unset, the system's zone) and puts the old one
// back: the billing tables keep local times, and what a stored date means changes with the zone.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace rudavi::test {

class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        Set(zone);
    }
    ~LocalZone() { Set(old_ ? old_->c_str() : nullptr); }
    static void Set(const char* zone) {
        if (zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::optional<std::string> old_;
};

} // namespace rudavi::test
