// Replaces the installed program with a verified package: written next to
// it, flushed, given the installed file's mode and swapped in by one rename.
// On any failure the installed program stays exactly as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "update/update_error.h"

namespace hallwerk {

std::optional<UpdateError> install_program(const std::string& installed_path,
                                           std::span<const std::uint8_t> package);

}  // namespace hallwerk
