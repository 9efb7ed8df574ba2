// Replaces the installed program with a verified package: written next to
// it, flushed, given the installed file's mode and swapped in by one rename.
// On any failure the installed program stays exactly as it was, and a
// process killed while installing leaves no staging file behind.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "update/update_error.h"

namespace hallwerk {

std::optional<UpdateError> install_program(const std::string& installed_path,
                                           std::span<const std::uint8_t> package);

// Removes staging files that an installation killed between naming its
// staged file and the swap left beside the installed program
// (".<name>.update-XXXXXX", regular files only). Runs when the update service
// starts; answers how many it removed.
std::size_t remove_staging_leftovers(const std::string& installed_path);

}  // namespace hallwerk
