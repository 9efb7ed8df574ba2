// Fixtures shared by the native tests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "asset_table.h"

namespace hallwerk::testing {

std::vector<std::uint8_t> brotli(std::string_view body);
std::string base64(std::string_view bytes);
std::string as_text(const std::vector<std::uint8_t>& bytes);

// An asset table whose bodies this object owns.
class OwnedAssetTable {
 public:
  void add(const std::string& key, std::string_view body);
  // A stored body that is not what its recorded size says.
  void add_raw(const std::string& key, std::vector<std::uint8_t> stored, std::size_t served_size);
  AssetTable table;

 private:
  std::deque<std::vector<std::uint8_t>> bodies_;
};

}  // namespace hallwerk::testing
