/*
 * Tests install_program and remove_staging_leftovers on a temporary directory that holds one
 * installed program with mode 0750. A successful install ends with a new inode, the same mode and
 * no extra file, while a reader that opened the old file keeps seeing the old bytes. Failing cases
 * make the directory or the file unchangeable, then check the error code, the message prefix and
 * errno text, and that nothing is left beside the program.
 */
#include "update/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "update_test_support.h"

namespace hallwerk {
namespace {

namespace fs = std::filesystem;
using testing::Immutable;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

const std::string old_program = "#!/bin/sh\necho 0.1.7\n";
const std::string new_program = std::string(300000, 'n') + "0.1.8";

// A byte view over the string's storage, valid only while the string lives; the globals passed
// here outlive every call.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Bare file names in directory order, which is unspecified; checks with several names sort them
// first.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

class Installer : public ::testing::Test {
 protected:
  Installer() {
    write_file(program_, old_program);
    // The mode is set explicitly so the tests can see that the install carries the installed mode
    // over to the new file.
    fs::permissions(program_, fs::perms(0750));
  }

  // The inode tells a file renamed into place apart from the old file rewritten in place.
  [[nodiscard]] ino_t inode() const {
    struct stat status {};
    EXPECT_EQ(stat(program_.c_str(), &status), 0);
    return status.st_ino;
  }

  // The installed program exactly as before, and nothing else beside it.
  void expect_untouched() const {
    EXPECT_EQ(read_file(program_), old_program);
    EXPECT_EQ(fs::status(program_).permissions(), fs::perms(0750));
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"hallwerk"});
  }

  // Declared in this order because dir_ and program_ are initialised from the members before them.
  TempDir temp_;
  fs::path dir_ = temp_.path() / "app";
  fs::path program_ = dir_ / "hallwerk";
};

TEST_F(Installer, SwapsInTheNewProgramWithTheInstalledMode) {
  const ino_t before = inode();
  EXPECT_EQ(install_program(program_, bytes_of(new_program)), std::nullopt);
  EXPECT_EQ(read_file(program_), new_program);
  EXPECT_EQ(fs::status(program_).permissions(), fs::perms(0750));
  // A new file renamed over the old one, never the old one rewritten.
  EXPECT_NE(inode(), before);
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"hallwerk"});
}

TEST_F(Installer, ARunningProgramKeepsItsOldImage) {
  // What the running process has open stays the old program after the swap.
  std::ifstream open_before(program_, std::ios::binary);
  EXPECT_EQ(install_program(program_, bytes_of(new_program)), std::nullopt);
  std::string seen((std::istreambuf_iterator<char>(open_before)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, old_program);
}

// Root ignores permission bits, so the directory is made immutable instead
// (as a plain user, taking the write permission away does the same).
TEST_F(Installer, AReadOnlyDirectoryFailsClearlyAndLeavesTheProgram) {
  // Kept optional so the flag can be lifted before the final checks.
  std::optional<Immutable> immutable;
  if (geteuid() == 0) {
    immutable.emplace(dir_);
    if (!immutable->active()) GTEST_SKIP() << "the file system has no immutable flag";
  } else {
    fs::permissions(dir_, fs::perms(0555));
  }
  const auto failure = install_program(program_, bytes_of(new_program));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, UpdateCode::install_denied);
  EXPECT_TRUE(failure->message.starts_with(update_messages::stage_failed)) << failure->message;
  // The message ends with the system's error text: the immutable flag gives EPERM, and a missing
  // write permission gives EACCES.
  EXPECT_TRUE(
      failure->message.ends_with(geteuid() == 0 ? "Operation not permitted" : "Permission denied"))
      << failure->message;
  // The flag is lifted and write permission restored before the checks and before the temporary
  // directory is removed.
  immutable.reset();
  fs::permissions(dir_, fs::perms(0755));
  expect_untouched();
}

// The new program is staged, but the installed file cannot be replaced: the
// rename fails, and the staged copy is removed again.
TEST_F(Installer, AFailingSwapRemovesTheStagedCopy) {
  if (geteuid() != 0) GTEST_SKIP() << "making a file immutable needs root";
  {
    // The scope lifts the flag before expect_untouched and the fixture's cleanup run.
    const Immutable immutable(program_);
    if (!immutable.active()) GTEST_SKIP() << "the file system has no immutable flag";
    const auto failure = install_program(program_, bytes_of(new_program));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, UpdateCode::install_denied);
    EXPECT_EQ(failure->message,
              std::string(update_messages::swap_failed) + "Operation not permitted");
  }
  expect_untouched();
}

TEST_F(Installer, StagingLeftoversAreRemovedAndNothingElse) {
  // What a process killed between naming its staged file and the swap
  // leaves, beside files that only look similar.
  for (const char* name : {".hallwerk.update-Ab12Cd", ".hallwerk.update-zzzzzz"}) {
    write_file(dir_ / name, new_program);
  }
  // A leftover is a regular file named .hallwerk.update- plus exactly six letters or digits. Each
  // kept name breaks one part: a five- or seven-character suffix, another prefix, no leading dot,
  // or a dot in the suffix.
  const std::vector<std::string> kept{".hallwerk.update-Ab12C",  ".hallwerk.update-Ab12Cd7",
                                      ".other.update-Ab12Cd",    "hallwerk.update-Ab12Cd",
                                      ".hallwerk.update-Ab.2Cd", "notes.txt"};
  for (const auto& name : kept) write_file(dir_ / name, "keep");
  // A directory and a symlink with matching names are not regular files and stay; the symlink
  // points at the program, which must survive.
  fs::create_directory(dir_ / ".hallwerk.update-Dir123");
  fs::create_symlink(program_, dir_ / ".hallwerk.update-Link12");

  // The count of removed files is returned, here the two staged copies.
  EXPECT_EQ(remove_staging_leftovers(program_), 2U);
  auto names = names_in(dir_);
  std::sort(names.begin(), names.end());
  auto expected = kept;
  expected.insert(expected.end(),
                  {".hallwerk.update-Dir123", ".hallwerk.update-Link12", "hallwerk"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(read_file(program_), old_program);
}

TEST_F(Installer, AMissingInstalledProgramIsReported) {
  fs::remove(program_);
  const auto failure = install_program(program_, bytes_of(new_program));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, UpdateCode::install_failed);
  EXPECT_EQ(failure->message,
            std::string(update_messages::installed_unreadable) + "No such file or directory");
  // Nothing is staged when the installed program cannot be read, so the directory stays empty.
  EXPECT_TRUE(names_in(dir_).empty());
}

TEST_F(Installer, ADirectoryInPlaceOfTheProgramIsReported) {
  fs::remove(program_);
  fs::create_directory(program_);
  const auto failure = install_program(program_, bytes_of(new_program));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, UpdateCode::install_failed);
  // The directory standing in the program's place is left as it was.
  EXPECT_TRUE(fs::is_directory(program_));
}

}  // namespace
}  // namespace hallwerk
