// Fixtures of the update tests: temporary directories, real minisign keys
// and signatures made by the minisign program, and a loopback HTTPS file
// server (a small Node script).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hallwerk::testing {

// A fresh directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  TempDir(TempDir&&) = delete;
  TempDir& operator=(TempDir&&) = delete;
  ~TempDir();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs a program with these arguments (no shell) and answers its exit
// status; its output is discarded.
int run_program(const std::vector<std::string>& argv);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Makes a file or directory immutable (chattr +i) for as long as the object
// lives: as root, the one way here to make writing, creating or renaming
// really fail, since root ignores permission bits. False from active() when
// the file system does not support it.
class Immutable {
 public:
  explicit Immutable(std::filesystem::path path);
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  Immutable(Immutable&&) = delete;
  Immutable& operator=(Immutable&&) = delete;
  ~Immutable();

  [[nodiscard]] bool active() const { return active_; }

 private:
  std::filesystem::path path_;
  bool active_ = false;
};

// A throwaway key pair made by `minisign -G -W`.
class MinisignKeys {
 public:
  explicit MinisignKeys(const std::filesystem::path& dir);

  // The update signing key setting: Base64 of the public key file.
  [[nodiscard]] std::string setting() const;
  // Signs the file with `minisign -S -t comment` (`-l` for the legacy
  // form) and answers the signature file's text.
  [[nodiscard]] std::string sign(const std::filesystem::path& file, const std::string& comment,
                                 bool legacy = false) const;

 private:
  std::filesystem::path public_key_;
  std::filesystem::path secret_key_;
};

// The loopback HTTPS file server over a directory, with the local build's
// test certificate (SAN localhost). Ended when the object goes away.
class HttpsFileServer {
 public:
  explicit HttpsFileServer(const std::filesystem::path& root);
  HttpsFileServer(const HttpsFileServer&) = delete;
  HttpsFileServer& operator=(const HttpsFileServer&) = delete;
  HttpsFileServer(HttpsFileServer&&) = delete;
  HttpsFileServer& operator=(HttpsFileServer&&) = delete;
  ~HttpsFileServer();

  // https://localhost:<port><path>
  [[nodiscard]] std::string url(std::string_view path) const;

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

// A program running beside the test, its standard output readable line by
// line; killed and reaped when the object goes away.
class ChildProgram {
 public:
  explicit ChildProgram(const std::vector<std::string>& argv);
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;
  ChildProgram(ChildProgram&&) = delete;
  ChildProgram& operator=(ChildProgram&&) = delete;
  ~ChildProgram();

  // The next line of its output without the line feed; empty at the end.
  std::string read_line();
  void kill(int signal) const;
  // Its exit status, or -1 when a signal ended it.
  int wait();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

// The local build's loopback test certificate (PEM).
std::string test_certificate_pem();

}  // namespace hallwerk::testing
