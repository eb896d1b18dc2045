// SPDX-License-Identifier: GPL-3.0-or-later
// What Windows reads of the three .exe files before it runs a line of them:
// a GUI-subsystem program (no console window of its own), its manifest and
// its version. Built on Windows only.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "programs.h"

namespace {

using programs_test::Program;
using programs_test::Programs;

std::vector<unsigned char> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Little(const std::vector<unsigned char>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
  }
  return value;
}

// The Subsystem field of the PE optional header.
std::uint32_t Subsystem(const char* path) {
  const std::vector<unsigned char> bytes = FileBytes(path);
  const std::uint32_t pe = Little(bytes, 0x3C, 4);
  EXPECT_EQ(Little(bytes, pe, 4), 0x00004550u) << "no PE signature";  // "PE\0\0"
  return Little(bytes, pe + 4 + 20 + 68, 2);
}

// A resource of the file, loaded as data; empty when there is none. Types by
// number: RT_MANIFEST is 24, RT_VERSION 16 (the headers' names are the ANSI
// forms); a process's manifest and the version are both named 1.
std::string Resource(const char* path, LPCWSTR type, LPCWSTR name) {
  const std::wstring widePath(path, path + std::char_traits<char>::length(path));  // ASCII
  const HMODULE module = ::LoadLibraryExW(
      widePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return {};
  std::string bytes;
  if (const HRSRC found = ::FindResourceW(module, name, type)) {
    const HGLOBAL loaded = ::LoadResource(module, found);
    const auto* data = static_cast<const char*>(::LockResource(loaded));
    if (data != nullptr) bytes.assign(data, ::SizeofResource(module, found));
  }
  (void)::FreeLibrary(module);
  return bytes;
}

class WindowsExecutable : public ::testing::TestWithParam<Program> {};

TEST_P(WindowsExecutable, IsAGuiProgramWithItsManifestAndVersion) {
  EXPECT_EQ(Subsystem(GetParam().path), std::uint32_t{IMAGE_SUBSYSTEM_WINDOWS_GUI});

  const std::string manifest = Resource(GetParam().path, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
  ASSERT_FALSE(manifest.empty()) << "no manifest";
  for (const std::string& wanted : {
           std::string("name=\"io.github.pelorin.") + GetParam().name + "\"",
           std::string("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                       "WindowsSettings\">true</longPathAware>"),
           std::string(">PerMonitorV2, PerMonitor</dpiAwareness>"),
           std::string(">true/pm</dpiAware>"),
           std::string("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
           std::string("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
           std::string("<requestedExecutionLevel level=\"asInvoker\""),
       }) {
    EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted << "\nin\n" << manifest;
  }
  EXPECT_FALSE(Resource(GetParam().path, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1)).empty())
      << "no version resource";
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsExecutable, ::testing::ValuesIn(Programs),
                         [](const ::testing::TestParamInfo<Program>& program) {
                           return std::string(program.param.name);
                         });

}  // namespace
