# Builds the page with Vite and packs it into the asset table that is compiled
# into the shell. The packer rewrites its output only when the content
# changed; with the stamp as output and the table as byproduct, Ninja's restat
# then skips recompiling and relinking for an unchanged UI.

find_program(HALLWERK_NPX npx REQUIRED)

file(GLOB_RECURSE HALLWERK_UI_INPUTS CONFIGURE_DEPENDS
  "${HALLWERK_REPO_DIR}/client/*"
  "${HALLWERK_REPO_DIR}/assets/*")
list(FILTER HALLWERK_UI_INPUTS EXCLUDE REGEX "\\.test\\.tsx?$")
list(APPEND HALLWERK_UI_INPUTS
  "${HALLWERK_REPO_DIR}/vite.config.ts"
  "${HALLWERK_REPO_DIR}/package-lock.json")

set(HALLWERK_UI_DIR "${CMAKE_BINARY_DIR}/ui")
set(HALLWERK_EMBEDDED_ASSETS_CPP "${HALLWERK_GENERATED_DIR}/embedded_assets.cpp")
set(HALLWERK_ASSET_MANIFEST "${HALLWERK_GENERATED_DIR}/embedded_assets.json")
set(_hallwerk_ui_stamp "${HALLWERK_GENERATED_DIR}/embedded_assets.stamp")

add_custom_command(
  OUTPUT "${_hallwerk_ui_stamp}"
  BYPRODUCTS "${HALLWERK_EMBEDDED_ASSETS_CPP}" "${HALLWERK_ASSET_MANIFEST}"
  COMMAND "${CMAKE_COMMAND}" -E env
    "HALLWERK_API_BASE_URL=${HALLWERK_API_BASE_URL_VALUE}"
    "HALLWERK_UI_OUT=${HALLWERK_UI_DIR}"
    "${HALLWERK_NPX}" vite build --logLevel warn
  COMMAND pack_assets "${HALLWERK_UI_DIR}" "${HALLWERK_EMBEDDED_ASSETS_CPP}"
    "${HALLWERK_ASSET_MANIFEST}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${_hallwerk_ui_stamp}"
  DEPENDS ${HALLWERK_UI_INPUTS} pack_assets
  WORKING_DIRECTORY "${HALLWERK_REPO_DIR}"
  COMMENT "Building the UI and packing the embedded asset table"
  VERBATIM)
add_custom_target(hallwerk_embedded_ui DEPENDS "${_hallwerk_ui_stamp}")
