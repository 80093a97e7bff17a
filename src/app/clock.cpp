// Real and virtual calendar.
#include "app/clock.h"

#include <chrono>
#include <ctime>

#include "platform/platform.h"

namespace qm {

namespace {
bool virtualCalendar = false;
double virtualStart = 0.0;
std::uint32_t virtualTickBase = 0;
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr double kUnixEpochDays = 25569.0;  // 1 January 1970 as a local date-time
}  // namespace

void UseVirtualCalendar(bool on, double startDays) {
  virtualCalendar = on;
  virtualStart = startDays;
  virtualTickBase = on && HasCurrentPlatform() ? CurrentPlatform().GetTickCount() : 0;
}

double LocalDateTime() {
  if (virtualCalendar) {
    const std::uint32_t elapsed = CurrentPlatform().GetTickCount() - virtualTickBase;
    return virtualStart + elapsed / kMillisecondsPerDay;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The local wall-clock time read back as if it were UTC gives seconds of local time.
#if defined(_WIN32)
  localtime_s(&local, &now);
  const std::time_t asUtc = _mkgmtime(&local);
#else
  localtime_r(&now, &local);
  const std::time_t asUtc = timegm(&local);
#endif
  return kUnixEpochDays + static_cast<double>(asUtc) / 86400.0;
}

std::uint32_t CalendarSeconds() {
  if (virtualCalendar) {
    return static_cast<std::uint32_t>((LocalDateTime() - kUnixEpochDays) * 86400.0);
  }
  return static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace qm
