#include "update/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <variant>
#include <vector>

namespace hallwerk {
namespace {

namespace msg = update_messages;

// Refusals by the file system's rules count as a denied installation.
UpdateError failure(std::string_view message, int error) {
  const bool denied = error == EACCES || error == EPERM || error == EROFS;
  return {std::string(message) + std::generic_category().message(error),
          denied ? UpdateCode::install_denied : UpdateCode::install_failed};
}

// Closes a descriptor once.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) static_cast<void>(::close(fd_));
  }
  [[nodiscard]] int get() const { return fd_; }
  // The close's own outcome: a failed close can mean lost writes.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes the package to a new file with a unique name in the target's
// directory and flushes it; its path, or the failure.
std::variant<std::string, UpdateError> stage(const std::filesystem::path& target, mode_t mode,
                                             std::span<const std::uint8_t> package) {
  std::string name_template =
      (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
  std::vector<char> path(name_template.begin(), name_template.end());
  path.push_back('\0');
  FileDescriptor file(::mkostemp(path.data(), O_CLOEXEC));
  if (file.get() < 0) return failure(msg::stage_failed, errno);
  std::string staged_path(path.data());
  if (!write_all(file.get(), package) || ::fchmod(file.get(), mode) != 0 ||
      ::fsync(file.get()) != 0 || file.close() != 0) {
    const int error = errno;
    static_cast<void>(::unlink(staged_path.c_str()));
    return failure(msg::stage_failed, error);
  }
  return staged_path;
}

}  // namespace

std::optional<UpdateError> install_program(const std::string& installed_path,
                                           std::span<const std::uint8_t> package) {
  struct stat installed {};
  if (::stat(installed_path.c_str(), &installed) != 0) {
    return failure(msg::installed_unreadable, errno);
  }
  if (!S_ISREG(installed.st_mode)) return failure(msg::installed_unreadable, EINVAL);

  const std::filesystem::path target(installed_path);
  auto staged = stage(target, installed.st_mode & 0777, package);
  if (auto* error = std::get_if<UpdateError>(&staged)) return *error;
  const std::string& staged_path = std::get<std::string>(staged);

  if (::rename(staged_path.c_str(), installed_path.c_str()) != 0) {
    const int error = errno;
    static_cast<void>(::unlink(staged_path.c_str()));
    return failure(msg::swap_failed, error);
  }
  // Makes the swap itself durable; the new program is in place either way.
  FileDescriptor directory(
      ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) static_cast<void>(::fsync(directory.get()));
  return std::nullopt;
}

}  // namespace hallwerk
