// The program entry: takes no arguments and reads no environment.
#include <memory>
#include <utility>

#include "app_context.h"
#include "asset_table.h"
#include "build_config.h"
#include "startup.h"
#include "webkit/webkit_window_shell.h"

int main() {
  // run gets the embedded assets and two factories; make_context takes the asset table by value
  // and moves it into build_app_context together with the embedded build configuration.
  return hallwerk::run(hallwerk::Startup{
      .assets = hallwerk::embedded_asset_table(),
      .make_context =
          [](hallwerk::AssetTable assets) {
            return hallwerk::build_app_context(hallwerk::embedded_build_config(),
                                               std::move(assets));
          },
      .make_shell = [] { return hallwerk::make_webkit_window_shell(); },
  });
}
