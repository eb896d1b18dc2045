// SPDX-License-Identifier: GPL-3.0-or-later
// The three programs of the suite, by name and by the path of their build.
#pragma once

namespace programs_test {

struct Program {
  const char* name;
  const char* path;
};

constexpr Program Programs[] = {
    {"Pelorin", PELORIN_PROGRAM},
    {"Repairer", REPAIRER_PROGRAM},
    {"Prepwell", PREPWELL_PROGRAM},
};

}  // namespace programs_test
