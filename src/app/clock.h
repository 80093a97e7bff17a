// The calendar as the program reads it: seconds for the random seed and the local date-time
// (days since 30 December 1899) for the elapsed play time. Tests and the practice run read a
// virtual calendar that moves with the platform's tick count, so runs replay exactly.
#pragma once

#include <cstdint>

namespace qm {

std::uint32_t CalendarSeconds();
double LocalDateTime();

// From now on the calendar starts at startDays (a local date-time) and moves with the
// platform's tick count; false goes back to the real calendar.
void UseVirtualCalendar(bool on, double startDays = 46000.0);

}  // namespace qm
