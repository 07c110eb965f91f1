# What the backend needs to know of the restored SDK, in a header made at
# configure time:
# - GCC keeps no uuid on an interface, so __uuidof (and ComPtr::As) knows the
#   WebView2 interfaces only through __CRT_UUID_DECL: every interface's uuid
#   is read out of WebView2.h and declared;
# - the engine version the SDK targets, which the environment is asked for.
#   webview2_sdk_info_header(<SDK include folder> <output header>)

function(webview2_sdk_info_header include_dir output)
  set(header "${include_dir}/WebView2.h")
  set(options_header "${include_dir}/WebView2EnvironmentOptions.h")
  file(STRINGS "${options_header}" version_line REGEX "^#define CORE_WEBVIEW_TARGET_PRODUCT_VERSION ")
  if(NOT version_line MATCHES "L\"([0-9.]+)\"")
    message(FATAL_ERROR "no target version found in ${options_header}")
  endif()
  set(version "${CMAKE_MATCH_1}")
  file(READ "${header}" text)
  string(REGEX MATCHALL "MIDL_INTERFACE\\(\"[0-9a-fA-F-]+\"\\)[\r\n\t ]+[A-Za-z0-9_]+" entries "${text}")
  if(NOT entries)
    message(FATAL_ERROR "no interface uuids found in ${header}")
  endif()
  set(lines "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "\"([0-9a-fA-F-]+)\"\\)[\r\n\t ]+([A-Za-z0-9_]+)$" found "${entry}")
    set(name "${CMAKE_MATCH_2}")
    string(REPLACE "-" "" hex "${CMAKE_MATCH_1}")
    string(SUBSTRING "${hex}" 0 8 data1)
    string(SUBSTRING "${hex}" 8 4 data2)
    string(SUBSTRING "${hex}" 12 4 data3)
    set(line "__CRT_UUID_DECL(${name}, 0x${data1}, 0x${data2}, 0x${data3}")
    foreach(offset RANGE 16 30 2)
      string(SUBSTRING "${hex}" ${offset} 2 byte)
      string(APPEND line ", 0x${byte}")
    endforeach()
    string(APPEND line ")")
    string(APPEND lines "${line}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${output}" CONTENT
"// Made by host/windows/sdk/webview2_sdk_info.cmake from the SDK's headers.
#pragma once

${lines}
namespace ombrix::windows {
inline constexpr const wchar_t* webview2_target_version = L\"${version}\";
}
")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}" "${options_header}")
endfunction()
