/*
 * Implements the update-test fixtures on POSIX calls: spawn wires a child's stdin and stderr to
 * /dev/null and its stdout to /dev/null or a pipe's write end, and wait_for reaps it. run_program,
 * MinisignKeys, HttpsFileServer and ChildProgram all start children through this pair.
 * HttpsFileServer reads one line from its pipe to learn the port before url() is usable, while
 * ChildProgram keeps the read end for read_line until its destructor kills, reaps and closes.
 * Immutable flips only the immutable inode flag and clears it only if setting it worked.
 */
#include "update_test_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "test_support.h"

namespace hallwerk::testing {
namespace {

namespace fs = std::filesystem;

// Spawns a program with its standard output on `stdout_fd` (or /dev/null)
// and everything else on /dev/null.
pid_t spawn(std::vector<std::string> argv, int stdout_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdout_fd >= 0) {
    // dup2 clears close-on-exec on descriptor 1, so the pipe made with O_CLOEXEC survives exec
    // only as the child's stdout.
    posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // posix_spawn wants a null-terminated char* array; argv is taken by value so data() gives
  // writable pointers that outlive the call.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so args[0] must be a path; the child inherits this process's
  // environment.
  const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error rather than setting errno; the file actions are destroyed first
  // so they do not leak on the throw.
  if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  // Retries a wait interrupted by a signal; any other failure gives -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool set_immutable(const fs::path& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // Read, change, write: only the immutable bit changes, other inode flags are kept.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

}  // namespace

// path_ is declared before active_, so set_immutable sees the moved path; false leaves the
// destructor with nothing to undo.
Immutable::Immutable(fs::path path) : path_(std::move(path)), active_(set_immutable(path_, true)) {}

Immutable::~Immutable() {
  if (active_) set_immutable(path_, false);
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "hallwerk-update-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the created directory.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  fs::remove_all(path_, ignored);
}

int run_program(const std::vector<std::string>& argv) { return wait_for(spawn(argv, -1)); }

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

MinisignKeys::MinisignKeys(const fs::path& dir)
    : public_key_(dir / "update.pub"), secret_key_(dir / "update.key") {
  fs::create_directories(dir);
  // -W makes a key without a password so no prompt waits on stdin; -f overwrites keys already in
  // dir.
  if (run_program({HALLWERK_MINISIGN, "-G", "-W", "-f", "-p", public_key_.string(), "-s",
                   secret_key_.string()}) != 0) {
    throw std::runtime_error("minisign -G failed");
  }
}

std::string MinisignKeys::setting() const { return base64(read_file(public_key_)); }

std::string MinisignKeys::sign(const fs::path& file, const std::string& comment,
                               bool legacy) const {
  const fs::path signature = file.string() + ".minisig";
  std::vector<std::string> argv{
      HALLWERK_MINISIGN,  "-S", "-s",   secret_key_.string(), "-m", file.string(), "-x",
      signature.string(), "-t", comment};
  if (legacy) argv.emplace_back("-l");
  if (run_program(argv) != 0) throw std::runtime_error("minisign -S failed");
  return read_file(signature);
}

HttpsFileServer::HttpsFileServer(const fs::path& root) {
  std::array<int, 2> pipe_fds{};
  if (pipe2(pipe_fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = spawn({HALLWERK_NODE, HALLWERK_TEST_FILE_SERVER, "--root", root.string(), "--cert",
                HALLWERK_TEST_TLS_CERT, "--key", HALLWERK_TEST_TLS_KEY},
               pipe_fds[1]);
  // Closing the parent's write end lets the read below see end of file if the server exits without
  // a line.
  close(pipe_fds[1]);
  std::string line;
  char c = 0;
  while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  close(pipe_fds[0]);
  constexpr std::string_view prefix = "listening ";
  // The first line must be "listening <port>"; "listening 43817" gives port_ 43817. Otherwise the
  // server is ended and reaped here, as no destructor runs for a throwing constructor.
  if (!line.starts_with(prefix)) {
    kill(pid_, SIGTERM);
    wait_for(pid_);
    throw std::runtime_error("the HTTPS file server did not start");
  }
  port_ = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
}

HttpsFileServer::~HttpsFileServer() {
  // The wait blocks until the server has exited, so its port is free afterwards.
  kill(pid_, SIGTERM);
  wait_for(pid_);
}

std::string HttpsFileServer::url(std::string_view path) const {
  return "https://localhost:" + std::to_string(port_) + std::string(path);
}

ChildProgram::ChildProgram(const std::vector<std::string>& argv) {
  std::array<int, 2> pipe_fds{};
  if (pipe2(pipe_fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = spawn(argv, pipe_fds[1]);
  close(pipe_fds[1]);
  output_ = pipe_fds[0];
}

ChildProgram::~ChildProgram() {
  // pid_ is -1 once wait() has run, so a reaped pid is not signalled.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
  close(output_);
}

// One byte per read so nothing past the line feed is taken from the pipe; a last line without a
// line feed is returned as it stands.
std::string ChildProgram::read_line() {
  std::string line;
  char c = 0;
  while (read(output_, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

void ChildProgram::kill(int signal) const { ::kill(pid_, signal); }

int ChildProgram::wait() {
  if (pid_ <= 0) return -1;
  const int status = wait_for(pid_);
  // Cleared so a second wait and the destructor skip the reaped pid.
  pid_ = -1;
  return status;
}

std::string test_certificate_pem() { return read_file(HALLWERK_TEST_TLS_CERT); }

}  // namespace hallwerk::testing
