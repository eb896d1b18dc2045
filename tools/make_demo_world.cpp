// SPDX-License-Identifier: GPL-3.0-or-later
// make-demo-world: writes an invented game world, the three database files,
// into a folder, for trying the programs out and for benchmarks.
//
//   make-demo-world FOLDER [--scale N]
//
// The same arguments always give the same bytes (see demo_world/world.h).

#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "demo_world/world.h"

namespace {

namespace fs = std::filesystem;
using demo_world::MaxScale;

const char* const Usage =
    "usage: make-demo-world FOLDER [--scale N]\n"
    "  Writes an invented game world (tmdata.db1, pldata1.db1, pldata2.db1) into\n"
    "  FOLDER, creating it when missing. N, a whole number from 1 to 3000\n"
    "  (default 1), multiplies the number of teams and players.\n";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  fs::path folder;
  int scale = 1;
  bool help = false;
};

int ParseScale(std::string_view text) {
  int scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  if (error != std::errc{} || end != text.data() + text.size() || scale < 1 ||
      scale > MaxScale) {
    throw UsageError("--scale takes a whole number from 1 to " + std::to_string(MaxScale) +
                     ", not '" + std::string(text) + "'");
  }
  return scale;
}

Options ParseArguments(int argc, char* argv[]) {
  Options options;
  std::vector<std::string_view> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--scale") {
      if (i + 1 == argc) throw UsageError("--scale needs a number");
      options.scale = ParseScale(argv[++i]);
    } else if (arg.starts_with("--scale=")) {
      options.scale = ParseScale(arg.substr(8));
    } else if (arg.starts_with("-") && arg != "-") {
      throw UsageError("unknown option '" + std::string(arg) + "'");
    } else {
      folders.push_back(arg);
    }
  }
  if (options.help) return options;
  if (folders.size() != 1) throw UsageError("give one folder");
  if (folders.front().empty()) throw UsageError("the folder name is empty");
  options.folder = fs::path(folders.front());
  return options;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    const Options options = ParseArguments(argc, argv);
    if (options.help) {
      std::cout << Usage;
      return 0;
    }
    const demo_world::World world = demo_world::MakeWorld(options.scale);
    demo_world::WriteWorld(options.folder, world, options.scale);
    std::cout << "Wrote a demo world to " << options.folder.string() << ": "
              << world.teams.size() << " teams, " << world.firstFile.size() << " + "
              << world.secondFile.size() << " players.\n";
    return 0;
  } catch (const UsageError& e) {
    std::cerr << "make-demo-world: " << e.what() << "\n" << Usage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "make-demo-world: " << e.what() << "\n";
    return 1;
  }
}