// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

#include "layout.h"

namespace fixtures {

namespace fs = std::filesystem;

// Builds small game files for tests and reads them back. The writers lay out a header, the records
// and an optional tail, with header sizes from layout.h, and TeamAt and PlayerAt cut records out
// by the same sizes. FolderContents and DifferingOffsets let a test show what an operation
// changed. TempFolder switches the current directory of the whole process, so it must be alive
// before files are used by plain name.
TempFolder::TempFolder() : previous_(fs::current_path()) {
  // A name no other test (nor another run's) holds: create_directory is
  // false for one that exists, so a clash just draws again.
  std::random_device random;
  for (int attempt = 0; path_.empty(); ++attempt) {
    // Allows 100 draws, attempts 0 to 99, so a folder name that always clashes cannot loop for
    // ever.
    if (attempt == 100) throw std::runtime_error("cannot make a temporary folder");
    const fs::path candidate =
        fs::temp_directory_path() / ("pelorin-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) path_ = candidate;
  }
  fs::current_path(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Leaves the folder before removing it, since some systems refuse to remove a current directory.
  // The error_code overloads report failure without throwing a filesystem error out of the
  // destructor.
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

gamedb::TeamRecord Team(std::string_view teamName, std::string_view shortName,
                        std::string_view nation, std::uint8_t countryFlag) {
  gamedb::TeamRecord r;
  r.Put(gamedb::team_field::TeamName, teamName);
  r.Put(gamedb::team_field::ShortName, shortName);
  r.Put(gamedb::team_field::Nation, nation);
  r.SetByte(gamedb::team_field::CountryFlag, countryFlag);
  return r;
}

gamedb::TeamRecord Country(std::string_view name) { return Team(name, "", name, 1); }

gamedb::PlayerRecord Player(std::string_view firstName, std::string_view lastName,
                            std::string_view club, std::string_view nationality) {
  gamedb::PlayerRecord r;
  r.Put(gamedb::player_field::FirstName, firstName);
  r.Put(gamedb::player_field::LastName, lastName);
  r.Put(gamedb::player_field::Club, club);
  r.Put(gamedb::player_field::Nationality, nationality);
  return r;
}

namespace {

Bytes Header(std::size_t size) {
  Bytes header(size);
  // Values run from 0xA0 to 0xC4 and repeat every 37 bytes, so they fit a byte and are never zero.
  for (std::size_t i = 0; i < size; ++i) header[i] = static_cast<std::uint8_t>(0xA0 + i % 37);
  return header;
}

template <class Record>
void WriteFile(const fs::path& path, std::size_t headerSize, const std::vector<Record>& records,
               std::size_t tail) {
  Bytes bytes = Header(headerSize);
  for (const Record& r : records) bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  for (std::size_t i = 0; i < tail; ++i) bytes.push_back(static_cast<std::uint8_t>(0x5A));
  WriteBytes(path, bytes);
}

template <class Record>
Record RecordAt(const Bytes& file, std::size_t headerSize, std::size_t index) {
  Record r;
  const std::size_t from = headerSize + index * Record::Size;
  // Checks the record's end, so a tail is never returned as a record. With 346-byte team records,
  // index 1 covers bytes 1065 to 1410, and a file of 1410 bytes throws.
  if (from + Record::Size > file.size()) throw std::out_of_range("no such record");
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(from), Record::Size, r.bytes.begin());
  return r;
}

}  // namespace

void WriteTeamFile(const fs::path& path, const std::vector<gamedb::TeamRecord>& records,
                   std::size_t tail) {
  WriteFile(path, layout::TeamHeader, records, tail);
}

void WritePlayerFile(const fs::path& path, const std::vector<gamedb::PlayerRecord>& records,
                     std::size_t tail) {
  WriteFile(path, layout::PlayerHeader, records, tail);
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // Stream buffer iterators do not skip white space, and binary mode prevents newline translation,
  // so the bytes come back exactly as stored.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string& seen = contents[entry.path().filename().string()];
    // Must come first: is_regular_file follows links, so a link to a file would otherwise show up
    // as that file's bytes.
    if (entry.is_symlink()) {
      seen = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      const Bytes bytes = ReadBytes(entry.path());
      seen.assign(bytes.begin(), bytes.end());
    } else {
      seen = "not a file";
    }
  }
  return contents;
}

gamedb::TeamRecord TeamAt(const Bytes& file, std::size_t index) {
  return RecordAt<gamedb::TeamRecord>(file, layout::TeamHeader, index);
}

gamedb::PlayerRecord PlayerAt(const Bytes& file, std::size_t index) {
  return RecordAt<gamedb::PlayerRecord>(file, layout::PlayerHeader, index);
}

std::vector<std::size_t> DifferingOffsets(const Bytes& a, const Bytes& b) {
  std::vector<std::size_t> offsets;
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The length checks come before the comparison, so neither vector is read past its end. For
    // {1, 2} and {1, 3, 4} the result is 1 and 2.
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) offsets.push_back(i);
  }
  return offsets;
}

}  // namespace fixtures
