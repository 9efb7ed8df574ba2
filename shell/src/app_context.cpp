/*
 * Builds the application context, copying the package and resolving capabilities before the
 * configuration is moved into it.
 */
#include "app_context.h"

#include <utility>

namespace hallwerk {

AppContext build_app_context(BuildConfig config, AssetTable assets) {
  AppContext context;
  context.package = config.package;
  context.capabilities = resolve_capabilities(config.capabilities);
  context.config = std::move(config);
  context.assets = std::move(assets);
  return context;
}

}  // namespace hallwerk
