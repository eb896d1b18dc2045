// SPDX-License-Identifier: GPL-3.0-or-later
// The three programs as processes, in a folder whose data files the platform
// will not open for writing: each shows the platform's own text, ends with a
// non-zero status and leaves every file as it was. Run as root, so the ways
// used are those that stop root too; permission bits do not. Likewise their
// start after a crash (the recovery and its box), and what stops Repairer
// and Prepwell before they write, with the status each ends with.
//
// The programs are started through program_driver, which runs their real
// window code to the operation (see program_driver.cpp).
#include <gtest/gtest.h>

#include <QStringList>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "faulty_files.h"
#include "fixtures.h"
#include "platform_facts.h"
#include "run_process.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using programs_test::Ended;
using programs_test::RunProcess;

struct Program {
  const char* name;       // the driver's argument
  const char* firstFile;  // the data file its operation opens first
  const char* doneText;   // what it shows once the operation went through
};

constexpr Program Programs[] = {
    {"pelorin", gamedb::TeamFileName, "Listed: Spain, Sweden"},
    {"repairer", gamedb::PlayerFile1, "Told Finished patching: Second database file patched."},
    {"prepwell", gamedb::TeamFileName, "Told Patching Completed: The files have been prepared"},
};

// What keeps the files from being written: the files made immutable, a
// folder in the first file's place, the whole folder mounted read-only, or
// the folder made immutable (the files writable, but no journal can be made
// beside them).
enum class Obstacle { Immutable, FolderNamedLikeTheFile, ReadOnlyBindMount, ImmutableFolder };
constexpr const char* ObstacleNames[] = {"Immutable", "FolderNamedLikeTheFile", "ReadOnlyBindMount",
                                         "ImmutableFolder"};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }
void PrintTo(Obstacle obstacle, std::ostream* out) {
  *out << ObstacleNames[static_cast<int>(obstacle)];
}

Ended Driver(const Program& program, const fs::path& folder) {
  return RunProcess(QStringLiteral(PROGRAM_DRIVER), {QString::fromLatin1(program.name)}, folder);
}

// Every file under the folder by its relative path; a folder by its name,
// with no bytes.
std::map<std::string, std::optional<Bytes>> Tree(const fs::path& folder) {
  std::map<std::string, std::optional<Bytes>> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    tree[name] =
        entry.is_regular_file() ? std::optional(fixtures::ReadBytes(entry.path())) : std::nullopt;
  }
  return tree;
}

// A world every program can work on: two countries among enough clubs for
// the preparation, players padded with spaces for the repair.
void WriteWorld(const fs::path& folder) {
  std::vector<gamedb::TeamRecord> teams = {fixtures::Country("Sweden"), fixtures::Country("Spain"),
                                           fixtures::Team("Ifk Norrkoping", "", "Sweden")};
  while (teams.size() < 1060) {
    teams.push_back(fixtures::Team("Club " + std::to_string(teams.size()), "Club", "Sweden"));
  }
  fixtures::WriteTeamFile(folder / gamedb::TeamFileName, teams, 20);
  fixtures::WritePlayerFile(folder / gamedb::PlayerFile1,
                            {fixtures::Player("Alan", "Ash", "Bury      ", "England   ")});
  fixtures::WritePlayerFile(folder / gamedb::PlayerFile2,
                            {fixtures::Player("Sven", "Ek", "Ifk Norrkoping", "Sweden")});
}

// chattr -i on the files (or the folder itself) again at the end, whatever
// happened.
class ImmutableFiles {
 public:
  explicit ImmutableFiles(const fs::path& folder, bool folderItself = false)
      : folder_(folder), folderItself_(folderItself) {}
  ~ImmutableFiles() {
    if (set_) (void)RunProcess(QStringLiteral("chattr"), Arguments("-i"), folder_);
  }
  // The reason it could not be done, or none.
  std::optional<std::string> Set() {
    const Ended chattr = RunProcess(QStringLiteral("chattr"), Arguments("+i"), folder_);
    set_ = true;
    if (chattr.normalExit && chattr.status == 0) return std::nullopt;
    return "chattr +i failed (it needs root, or CAP_LINUX_IMMUTABLE, and a filesystem with the "
           "immutable flag, such as ext4, under the temporary folder): " +
           chattr.err;
  }

 private:
  QStringList Arguments(const char* flag) const {
    QStringList arguments{QString::fromLatin1(flag)};
    if (folderItself_) return arguments << QString::fromStdString(folder_.string());
    for (const char* name : {gamedb::TeamFileName, gamedb::PlayerFile1, gamedb::PlayerFile2}) {
      arguments << QString::fromStdString((folder_ / name).string());
    }
    return arguments;
  }

  fs::path folder_;
  bool folderItself_;
  bool set_ = false;
};

// The folder bound read-only over `mountPoint`, in a mount namespace of the
// command's own, so the mount ends with the command whatever happens.
QStringList InReadOnlyBind(const fs::path& folder, const fs::path& mountPoint,
                           const QStringList& command) {
  QStringList arguments{
      QStringLiteral("--mount"),
      QStringLiteral("sh"),
      QStringLiteral("-c"),
      QStringLiteral(R"(mount --bind "$1" "$2" && mount -o remount,bind,ro "$2" && cd "$2" &&)"
                     R"( shift 2 && exec "$@")"),
      QStringLiteral("sh"),
      QString::fromStdString(folder.string()),
      QString::fromStdString(mountPoint.string())};
  return arguments + command;
}

// A folder of data files the program works on.
class ProgramRun : public ::testing::Test {
 protected:
  ProgramRun() {
    fs::create_directory(data_);
    WriteWorld(data_);
  }

  fixtures::TempFolder temp_;
  const fs::path data_ = temp_.Path() / "data";
};

class WritableFiles : public ProgramRun, public ::testing::WithParamInterface<Program> {};

// The driver reaches the operation: what the faults below stop is real.
TEST_P(WritableFiles, TheOperationGoesThrough) {
  const Program& program = GetParam();
  const Ended ended = Driver(program, data_);
  EXPECT_TRUE(ended.normalExit && ended.status == 0) << "status " << ended.status << '\n'
                                                     << ended.out << ended.err;
  EXPECT_NE(ended.out.find(program.doneText), std::string::npos) << ended.out << ended.err;
}

class UnwritableFiles : public ProgramRun,
                        public ::testing::WithParamInterface<std::tuple<Program, Obstacle>> {};

// Nothing is written and each program says why, naming the file, its folder
// and the platform's reason. Pelorin reads all it shows as before (every
// window, Find Player), tells the move and the edit it cannot write, and goes
// on; Repairer and Prepwell end non-zero.
TEST_P(UnwritableFiles, TellWhyWriteNothingAndPelorinGoesOn) {
  const auto& [program, obstacle] = GetParam();
  const bool pelorin = std::string_view(program.name) == "pelorin";
  ImmutableFiles immutable(data_, obstacle == Obstacle::ImmutableFolder);
  const fs::path mountPoint = temp_.Path() / "read-only";
  fs::path workedIn = data_;
  QString driver = QStringLiteral(PROGRAM_DRIVER);
  const bool browse = pelorin && obstacle != Obstacle::FolderNamedLikeTheFile;
  QStringList arguments{QString::fromLatin1(browse ? "pelorin-browse" : program.name)};
  std::string platformText;  // the platform's own text for the obstacle
  switch (obstacle) {
    case Obstacle::Immutable:
    case Obstacle::ImmutableFolder:
      if (const auto reason = immutable.Set()) GTEST_SKIP() << *reason;
      platformText = std::strerror(EPERM);
      break;
    case Obstacle::FolderNamedLikeTheFile:
      fs::remove(data_ / program.firstFile);
      fs::create_directory(data_ / program.firstFile);
      platformText = fixtures::FolderInPlaceOfFileText();
      break;
    case Obstacle::ReadOnlyBindMount: {
      fs::create_directory(mountPoint);
      const Ended probe =
          RunProcess(QStringLiteral("unshare"),
                     InReadOnlyBind(data_, mountPoint, {QStringLiteral("true")}), data_);
      if (!probe.normalExit || probe.status != 0) {
        GTEST_SKIP() << "a read-only bind mount could not be made (it needs root, or "
                        "CAP_SYS_ADMIN, and unshare from util-linux): "
                     << probe.err;
      }
      arguments = InReadOnlyBind(data_, mountPoint, QStringList{driver} + arguments);
      driver = QStringLiteral("unshare");
      workedIn = mountPoint;
      platformText = std::strerror(EROFS);
      break;
    }
  }

  const auto before = Tree(data_);
  const Ended ended = RunProcess(driver, arguments, data_);
  EXPECT_TRUE(ended.normalExit) << "it crashed or hung\n" << ended.out << ended.err;
  const std::string folder = fs::canonical(workedIn).string();
  // A folder in a file's place is a file the layer refuses; the others
  // refuse write access, asked before anything is written (the move's file
  // is Sven Ek's, the second player file).
  const std::string written = obstacle == Obstacle::ImmutableFolder
                                  ? std::string(gamedb::JournalFileName)
                              : pelorin ? std::string(gamedb::PlayerFile2)
                                        : std::string(program.firstFile);
  const std::string shown =
      obstacle == Obstacle::FolderNamedLikeTheFile
          ? std::string(program.firstFile) + " in the folder " + folder +
                " cannot be used: " + platformText + "."
      : obstacle == Obstacle::ImmutableFolder
          ? "Nothing can be written in the folder " + folder + ": the journal " + written
          : written + " in the folder " + folder + " cannot be written: " + platformText + ".";
  EXPECT_NE(ended.out.find(shown), std::string::npos)
      << "expected \"" << shown << "\"; it showed:\n"
      << ended.out << ended.err;
  if (pelorin) {
    EXPECT_EQ(ended.status, 0) << ended.out << ended.err;
    if (browse) {
      const std::string browsed[] = {
          "Listed: Spain, Sweden\n", "Roster: Ek, Sven\n", "Team roster: Ek", "Player: Sven Ek\n",
          "Asked Player Found: The player your looking for plays in Ifk Norrkoping."};
      for (const std::string& line : browsed) {
        EXPECT_NE(ended.out.find(line), std::string::npos) << line << '\n' << ended.out;
      }
      // The move's box and the edit's: each says nothing was changed.
      std::size_t refusals = 0;
      for (std::size_t at = ended.out.find(shown); at != std::string::npos;
           at = ended.out.find(shown, at + 1)) {
        ++refusals;
      }
      EXPECT_EQ(refusals, 2u) << ended.out;
      EXPECT_NE(ended.out.find("\nNothing was changed."), std::string::npos) << ended.out;
      EXPECT_EQ(ended.out.find("Player has been moved!"), std::string::npos) << ended.out;
    }
  } else {
    EXPECT_NE(ended.status, 0) << ended.out << ended.err;
    EXPECT_EQ(ended.out.find(program.doneText), std::string::npos) << ended.out;
  }
  EXPECT_TRUE(Tree(data_) == before) << "a file changed";
}

// A start after a crash: each program puts back what the interrupted write
// left and tells it in one box before its window; its operation then goes
// through on the files as they were.
TEST_P(WritableFiles, AStartPutsBackAnInterruptedWriteAndTellsItFirst) {
  const Program& program = GetParam();
  const Bytes before = fixtures::ReadBytes(data_ / gamedb::PlayerFile2);
  fixtures::LeaveInterruptedWrite(data_, gamedb::PlayerFile2, 0);
  const Ended ended = Driver(program, data_);
  EXPECT_TRUE(ended.normalExit && ended.status == 0) << "status " << ended.status << '\n'
                                                     << ended.out << ended.err;
  const std::string told = "Told Interrupted Change: A change to the files in the folder " +
                           fs::canonical(data_).string() + " was cut short. It has been undone";
  EXPECT_EQ(ended.out.find(told), 0u) << ended.out << ended.err;
  EXPECT_NE(ended.out.find("In pldata2.db1, 1 record was put back."), std::string::npos);
  EXPECT_NE(ended.out.find(program.doneText), std::string::npos) << ended.out << ended.err;
  EXPECT_FALSE(fs::exists(data_ / gamedb::JournalFileName));
  if (std::string_view(program.name) == "pelorin") {
    EXPECT_EQ(fixtures::ReadBytes(data_ / gamedb::PlayerFile2), before);
  }
}

// A recovery that cannot be made shows why and ends the program before its
// window, with the journal kept for the next start.
TEST_P(WritableFiles, AStartWhoseRecoveryFailsShowsWhyAndEndsNonZero) {
  const Program& program = GetParam();
  fixtures::LeaveInterruptedWrite(data_, gamedb::PlayerFile2, 0);
  fs::remove(data_ / gamedb::PlayerFile2);
  fs::create_directory(data_ / gamedb::PlayerFile2);
  const auto before = Tree(data_);
  const Ended ended = Driver(program, data_);
  EXPECT_TRUE(ended.normalExit) << "it crashed or hung\n" << ended.out << ended.err;
  EXPECT_NE(ended.status, 0) << ended.out << ended.err;
  const std::string shown = "pldata2.db1 in the folder " + fs::canonical(data_).string() +
                            " cannot be used: " + std::strerror(EISDIR) + ".";
  EXPECT_NE(ended.out.find(shown), std::string::npos) << ended.out << ended.err;
  EXPECT_EQ(ended.out.find(program.doneText), std::string::npos) << ended.out;
  EXPECT_TRUE(Tree(data_) == before) << "a file changed";
}

// Repairer closed during its pass: the file is as before the pass, the user
// is told, and the status says the repair is not done.
TEST_F(ProgramRun, RepairerClosedDuringThePassTellsItAndEndsNonZero) {
  const auto before = Tree(data_);
  const Ended ended =
      RunProcess(QStringLiteral(PROGRAM_DRIVER), {QStringLiteral("repairer-close")}, data_);
  EXPECT_TRUE(ended.normalExit) << "it crashed or hung\n" << ended.out << ended.err;
  EXPECT_NE(ended.status, 0) << ended.out << ended.err;
  EXPECT_NE(ended.out.find("Told Repair Not Complete: The repair is not complete"),
            std::string::npos)
      << ended.out << ended.err;
  EXPECT_TRUE(Tree(data_) == before) << "a file changed";
}

// What stops Repairer and Prepwell before they write: a missing file, or
// another program's action holding the journal (this test's process here).
enum class Stop { MissingFile, JournalHeldByAnotherProgram };

class StoppedPrograms : public ProgramRun,
                        public ::testing::WithParamInterface<std::tuple<Program, Stop>> {};

TEST_P(StoppedPrograms, TellWhyEndNonZeroAndWriteNothing) {
  const auto& [program, stop] = GetParam();
  std::string shown;
  std::optional<fixtures::HeldLock> otherProgram;
  if (stop == Stop::MissingFile) {
    fs::remove(data_ / program.firstFile);
    shown = std::string("There is no file ") + program.firstFile + " in the folder " +
            fs::canonical(data_).string() + ".";
  } else {
    fixtures::LeaveInterruptedWrite(data_, gamedb::PlayerFile2, 0);
    otherProgram.emplace(data_ / gamedb::JournalFileName);
    ASSERT_TRUE(otherProgram->Held());
    shown = "Another program is changing the files in the folder " +
            fs::canonical(data_).string();
  }
  const auto before = Tree(data_);
  const Ended ended = Driver(program, data_);
  EXPECT_TRUE(ended.normalExit) << "it crashed or hung\n" << ended.out << ended.err;
  EXPECT_NE(ended.status, 0) << ended.out << ended.err;
  EXPECT_NE(ended.out.find(shown), std::string::npos) << ended.out << ended.err;
  EXPECT_EQ(ended.out.find("Interrupted Change"), std::string::npos) << ended.out;
  EXPECT_EQ(ended.out.find(program.doneText), std::string::npos) << ended.out;
  EXPECT_TRUE(Tree(data_) == before) << "a file changed";
}

// A journal found at start that is not ours or not current, or whose
// recovery cannot remove it: each program tells it in its one box with what
// to do, writes nothing from it, and goes on as far as it safely can:
// Pelorin lists the countries, Repairer and Prepwell refuse to write while
// the journal is there and end non-zero.
enum class Hostile {
  AnotherUsers,
  GroupWritable,
  FilesRestoredFromABackup,
  HugeCrafted,
  OtherVersion,
  Fifo,
  Folder,
  Link,
  CannotBeRemoved
};
constexpr const char* HostileNames[] = {"AnotherUsers", "GroupWritable", "FilesRestoredFromABackup",
                                        "HugeCrafted",  "OtherVersion",  "Fifo",
                                        "Folder",       "Link",          "CannotBeRemoved"};

void PrintTo(Hostile hostile, std::ostream* out) { *out << HostileNames[static_cast<int>(hostile)]; }

// chattr +i on the folder, and -i again at the end, whatever happened.
class ImmutableFolder {
 public:
  explicit ImmutableFolder(const fs::path& folder) : folder_(folder) {}
  ~ImmutableFolder() {
    if (set_) (void)RunProcess(QStringLiteral("chattr"), Arguments("-i"), folder_);
  }
  [[nodiscard]] bool Set() {
    const Ended chattr = RunProcess(QStringLiteral("chattr"), Arguments("+i"), folder_);
    set_ = true;
    return chattr.normalExit && chattr.status == 0;
  }

 private:
  QStringList Arguments(const char* flag) const {
    return {QString::fromLatin1(flag), QString::fromStdString(folder_.string())};
  }
  fs::path folder_;
  bool set_ = false;
};

class HostileJournals : public ProgramRun,
                        public ::testing::WithParamInterface<std::tuple<Program, Hostile>> {};

TEST_P(HostileJournals, AreToldWithWhatToDoAndNeverApplied) {
  const auto& [program, hostile] = GetParam();
  const fs::path journal = data_ / gamedb::JournalFileName;
  fixtures::LeaveInterruptedWrite(data_, gamedb::PlayerFile2, 0);
  const Bytes whole = fixtures::ReadBytes(journal);
  ImmutableFolder immutable(data_);
  std::vector<std::string> told;
  switch (hostile) {
    case Hostile::AnotherUsers:
      if (!fixtures::GiveToAnotherUser(journal)) GTEST_SKIP() << "chown needs root";
      told = {"belongs to"};
      break;
    case Hostile::GroupWritable:
      if (!fixtures::OwnerModeBits()) GTEST_SKIP() << "no mode bits here";
      fs::permissions(journal, fs::perms::group_write, fs::perm_options::add);
      told = {"may be written by other users too"};
      break;
    case Hostile::FilesRestoredFromABackup: {
      Bytes restored = fixtures::ReadBytes(data_ / gamedb::PlayerFile2);
      restored[632 + 1] ^= 0x20;
      fixtures::WriteBytes(data_ / gamedb::PlayerFile2, restored);
      told = {"the files have changed since (restored from a backup, for instance)"};
      break;
    }
    case Hostile::HugeCrafted:
      // Four times what the world's files could call for.
      fs::resize_file(journal, std::uintmax_t{16} << 20);
      told = {"does not come from these programs"};
      break;
    case Hostile::OtherVersion: {
      Bytes other = whole;
      other[7] = '1';
      fixtures::WriteBytes(journal, other);
      told = {"another version of these programs wrote"};
      break;
    }
    case Hostile::Fifo:
      fs::remove(journal);
      if (!fixtures::MakeFifo(journal.string())) GTEST_SKIP() << "no FIFO in a folder here";
      told = {"is not a file of these programs but a FIFO (named pipe)"};
      break;
    case Hostile::Folder:
      fs::remove(journal);
      fs::create_directory(journal);
      told = {"is not a file of these programs but a folder"};
      break;
    case Hostile::Link:
      fs::rename(journal, data_ / "kept-journal");
      if (!fixtures::MakeSymbolicLink("kept-journal", journal)) GTEST_SKIP() << "no links here";
      told = {"is not a file of these programs but a symbolic link"};
      break;
    case Hostile::CannotBeRemoved:
      if (!immutable.Set()) GTEST_SKIP() << "chattr +i needs root and a filesystem such as ext4";
      told = {"It has been undone", "In pldata2.db1, 1 record was put back.",
              "The file pelorin-journal could not be removed from the folder " +
                  fs::canonical(data_).string() + ": " + std::strerror(EPERM)};
      break;
  }
  if (hostile != Hostile::CannotBeRemoved) {
    told.push_back(hostile >= Hostile::Fifo
                       ? "remove pelorin-journal from the folder " + fs::canonical(data_).string()
                       : "remove the file pelorin-journal from the folder " +
                             fs::canonical(data_).string());
  }
  const auto before = Tree(data_);
  const Ended ended = Driver(program, data_);
  EXPECT_TRUE(ended.normalExit) << "it crashed or hung\n" << ended.out << ended.err;
  EXPECT_EQ(ended.out.find("Told Interrupted Change: "), 0u) << ended.out << ended.err;
  for (const std::string& text : told) {
    EXPECT_NE(ended.out.find(text), std::string::npos) << "expected \"" << text << "\" in:\n"
                                                       << ended.out;
  }
  EXPECT_TRUE(fs::exists(fs::symlink_status(journal))) << "the journal is gone";
  if (hostile != Hostile::CannotBeRemoved) {
    EXPECT_TRUE(Tree(data_) == before) << "a file changed";
  }
  if (std::string_view(program.name) == "pelorin") {
    EXPECT_EQ(ended.status, 0) << ended.out << ended.err;
    EXPECT_NE(ended.out.find(program.doneText), std::string::npos) << ended.out << ended.err;
  } else {
    EXPECT_NE(ended.status, 0) << ended.out << ended.err;
    EXPECT_EQ(ended.out.find(program.doneText), std::string::npos) << ended.out;
  }
}

std::string ProgramName(const ::testing::TestParamInfo<Program>& param) { return param.param.name; }

std::string CaseName(const ::testing::TestParamInfo<UnwritableFiles::ParamType>& param) {
  return std::string(std::get<0>(param.param).name) + "_" +
         ObstacleNames[static_cast<int>(std::get<1>(param.param))];
}

INSTANTIATE_TEST_SUITE_P(Programs, WritableFiles, ::testing::ValuesIn(Programs), ProgramName);
INSTANTIATE_TEST_SUITE_P(
    Programs, StoppedPrograms,
    ::testing::Combine(::testing::Values(Programs[1], Programs[2]),
                       ::testing::Values(Stop::MissingFile, Stop::JournalHeldByAnotherProgram)),
    [](const ::testing::TestParamInfo<StoppedPrograms::ParamType>& param) {
      return std::string(std::get<0>(param.param).name) +
             (std::get<1>(param.param) == Stop::MissingFile ? "_MissingFile"
                                                             : "_JournalHeldByAnotherProgram");
    });
INSTANTIATE_TEST_SUITE_P(
    Programs, UnwritableFiles,
    ::testing::Combine(::testing::ValuesIn(Programs),
                       ::testing::Values(Obstacle::Immutable, Obstacle::FolderNamedLikeTheFile,
                                         Obstacle::ReadOnlyBindMount, Obstacle::ImmutableFolder)),
    CaseName);
INSTANTIATE_TEST_SUITE_P(
    Programs, HostileJournals,
    ::testing::Combine(::testing::ValuesIn(Programs),
                       ::testing::Values(Hostile::AnotherUsers, Hostile::GroupWritable,
                                         Hostile::FilesRestoredFromABackup, Hostile::HugeCrafted,
                                         Hostile::OtherVersion, Hostile::Fifo, Hostile::Folder,
                                         Hostile::Link, Hostile::CannotBeRemoved)),
    [](const ::testing::TestParamInfo<HostileJournals::ParamType>& param) {
      return std::string(std::get<0>(param.param).name) + "_" +
             HostileNames[static_cast<int>(std::get<1>(param.param))];
    });

}  // namespace
