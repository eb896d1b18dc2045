// SPDX-License-Identifier: GPL-3.0-or-later
// The three programs of the suite, by name and by the path of their build.
#pragma once

namespace programs_test {

struct Program {
  const char* name;
  const char* path;
  bool takesFolder;  // a game folder on the command line
};

constexpr Program Programs[] = {
    {"Pelorin", PELORIN_PROGRAM, true},
    {"Repairer", REPAIRER_PROGRAM, false},
    {"Prepwell", PREPWELL_PROGRAM, false},
};

}  // namespace programs_test
