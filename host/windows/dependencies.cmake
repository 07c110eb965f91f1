# What Ombrix.exe needs beyond the cross compiler, all prepared by
# scripts/build-windows inside the build folder: the WebView2 SDK restored
# from NuGet, Debian's brotli sources (its decoder serves the asset table) and
# the asset table's build tool, built for the build machine.

set(OMBRIX_WEBVIEW2_SDK_DIR "" CACHE PATH "The restored NuGet package Microsoft.Web.WebView2")
set(OMBRIX_BROTLI_SOURCE_DIR "" CACHE PATH "brotli's unpacked sources")
set(OMBRIX_ASSET_TABLE_TOOL "" CACHE FILEPATH "make_asset_table built for the build machine")
foreach(needed OMBRIX_WEBVIEW2_SDK_DIR OMBRIX_BROTLI_SOURCE_DIR OMBRIX_ASSET_TABLE_TOOL)
  if(NOT EXISTS "${${needed}}")
    message(FATAL_ERROR "${needed} is not set or missing (\"${${needed}}\"): build with scripts/build-windows")
  endif()
endforeach()

# The engine's headers, with the one file name MinGW spells in lower case.
set(webview2_native "${OMBRIX_WEBVIEW2_SDK_DIR}/build/native")
add_library(webview2_sdk INTERFACE)
target_include_directories(webview2_sdk SYSTEM INTERFACE
  "${webview2_native}/include" "${CMAKE_CURRENT_LIST_DIR}/sdk/include_shim")
set(OMBRIX_WEBVIEW2_LOADER "${webview2_native}/x64/WebView2Loader.dll")

# Only the decoder: the program decompresses, the build machine compressed.
file(GLOB brotli_decoder_sources "${OMBRIX_BROTLI_SOURCE_DIR}/c/common/*.c" "${OMBRIX_BROTLI_SOURCE_DIR}/c/dec/*.c")
add_library(brotli_decoder STATIC ${brotli_decoder_sources})
target_include_directories(brotli_decoder SYSTEM PUBLIC "${OMBRIX_BROTLI_SOURCE_DIR}/c/include")
target_compile_options(brotli_decoder PRIVATE -w)  # third-party code, checked by its own project

# The asset table from the page build, made by the build machine's tool.
file(GLOB_RECURSE ombrix_dist_files CONFIGURE_DEPENDS "${OMBRIX_DIST_DIR}/*")
set(asset_table_source "${CMAKE_CURRENT_BINARY_DIR}/asset_table_data.cc")
add_custom_command(
  OUTPUT "${asset_table_source}"
  COMMAND "${OMBRIX_ASSET_TABLE_TOOL}" "${OMBRIX_DIST_DIR}" "${asset_table_source}"
  DEPENDS "${OMBRIX_ASSET_TABLE_TOOL}" ${ombrix_dist_files}
  COMMENT "Building the asset table from ${OMBRIX_DIST_DIR}"
  VERBATIM)
add_library(ombrix_asset_table STATIC "${asset_table_source}")
target_include_directories(ombrix_asset_table PUBLIC "${PROJECT_SOURCE_DIR}/host/core")
