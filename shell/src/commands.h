// Names of the commands that the page can send through the invoke channel.
#pragma once

#include <string_view>

namespace hallwerk::commands {

inline constexpr std::string_view app_version = "app.version";
inline constexpr std::string_view resources_close = "resources.close";
inline constexpr std::string_view updater_check = "updater.check";
inline constexpr std::string_view updater_download = "updater.download";
inline constexpr std::string_view updater_install = "updater.install";
inline constexpr std::string_view updater_download_and_install = "updater.downloadAndInstall";
inline constexpr std::string_view process_restart = "process.restart";
inline constexpr std::string_view process_exit = "process.exit";

}  // namespace hallwerk::commands
