#include "update/installer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <variant>

namespace hallwerk {
namespace {

namespace msg = update_messages;

constexpr std::string_view staging_infix = ".update-";
constexpr std::size_t staging_suffix_length = 6;
constexpr std::string_view name_symbols =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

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

std::string staging_prefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + std::string(staging_infix);
}

bool is_staging_name(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() != prefix.size() + staging_suffix_length) {
    return false;
  }
  return name.substr(prefix.size()).find_first_not_of(name_symbols) == std::string_view::npos;
}

std::string random_staging_name(std::string_view prefix) {
  static thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, name_symbols.size() - 1);
  std::string name(prefix);
  for (std::size_t i = 0; i < staging_suffix_length; ++i)
    name.push_back(name_symbols[pick(generator)]);
  return name;
}

// Gives the unnamed file a unique staging name in the directory.
std::variant<std::string, int> link_unnamed(int fd, int directory, std::string_view prefix) {
  const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = random_staging_name(prefix);
    int result = ::linkat(fd, "", directory, name.c_str(), AT_EMPTY_PATH);
    // Without the right to link by descriptor, the same through /proc.
    if (result != 0 && (errno == ENOENT || errno == EPERM)) {
      result = ::linkat(AT_FDCWD, proc_path.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (result == 0) return name;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Writes the package to a file with a unique name in the target's
// directory, flushed, with the given mode; the file's name, or the failure.
// The bytes go to an unnamed file first, so that a process killed while
// writing leaves nothing; only the complete file gets its staging name, just
// before the swap.
std::variant<std::string, UpdateError> stage(const std::filesystem::path& target, int directory,
                                             mode_t mode, std::span<const std::uint8_t> package) {
  const std::string prefix = staging_prefix(target);
  bool unnamed = true;
  std::string name;
  int fd = ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: a named one from the start.
    unnamed = false;
    std::string path = (target.parent_path() / (prefix + "XXXXXX")).string();
    fd = ::mkostemp(path.data(), O_CLOEXEC);
    name = std::filesystem::path(path).filename().string();
  }
  if (fd < 0) return failure(msg::stage_failed, errno);
  FileDescriptor file(fd);
  const auto discard = [&] {
    if (!name.empty()) static_cast<void>(::unlinkat(directory, name.c_str(), 0));
  };
  if (!write_all(file.get(), package) || ::fchmod(file.get(), mode) != 0 ||
      ::fsync(file.get()) != 0) {
    const int error = errno;
    discard();
    return failure(msg::stage_failed, error);
  }
  if (unnamed) {
    auto linked = link_unnamed(file.get(), directory, prefix);
    if (const int* error = std::get_if<int>(&linked)) return failure(msg::stage_failed, *error);
    name = std::get<std::string>(std::move(linked));
  }
  if (file.close() != 0) {
    const int error = errno;
    discard();
    return failure(msg::stage_failed, error);
  }
  return name;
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
  FileDescriptor directory(
      ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) return failure(msg::stage_failed, errno);
  auto staged = stage(target, directory.get(), installed.st_mode & 0777, package);
  if (auto* error = std::get_if<UpdateError>(&staged)) return *error;
  const std::string& staged_name = std::get<std::string>(staged);

  if (::renameat(directory.get(), staged_name.c_str(), directory.get(),
                 target.filename().c_str()) != 0) {
    const int error = errno;
    static_cast<void>(::unlinkat(directory.get(), staged_name.c_str(), 0));
    return failure(msg::swap_failed, error);
  }
  // Makes the swap itself durable; the new program is in place either way.
  static_cast<void>(::fsync(directory.get()));
  return std::nullopt;
}

std::size_t remove_staging_leftovers(const std::string& installed_path) {
  const std::filesystem::path target(installed_path);
  if (target.filename().empty()) return 0;
  const std::string prefix = staging_prefix(target);
  DIR* listing = ::opendir(target.parent_path().c_str());
  if (listing == nullptr) return 0;
  const int directory = ::dirfd(listing);
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (!is_staging_name(entry->d_name, prefix)) continue;
    struct stat status {};
    if (::fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && ::unlinkat(directory, entry->d_name, 0) == 0) {
      ++removed;
    }
  }
  ::closedir(listing);
  return removed;
}

}  // namespace hallwerk
