// The application context: everything the running program is made of, built
// once at start-up.
#pragma once

#include <vector>

#include "asset_table.h"
#include "build_config.h"
#include "capability.h"

namespace hallwerk {

struct AppContext {
  PackageInfo package;
  BuildConfig config;
  AssetTable assets;
  std::vector<ResolvedCapability> capabilities;
};

AppContext build_app_context(BuildConfig config, AssetTable assets);

}  // namespace hallwerk
