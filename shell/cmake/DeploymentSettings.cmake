# Deployment values: the one place where they are set. Each is a cache
# variable; left empty, a local build takes its default, while a release
# configuration (-DHALLWERK_RELEASE=ON) must give every value explicitly.

option(HALLWERK_RELEASE "Release configuration: every deployment value explicit, no extra trusted certificate" OFF)

set(HALLWERK_API_BASE_URL "" CACHE STRING
  "ERP server address (https origin); feeds the page's default and the CSP's connect-src. Local default: https://localhost:8443")
set(HALLWERK_UPDATE_ENDPOINT "" CACHE STRING
  "Update metadata URL. Local default: https://localhost:8443/metadata.json")
set(HALLWERK_UPDATE_PUBKEY "" CACHE STRING
  "Standard Base64 of the whole minisign public key file. Local default: a throwaway key in <build>/dev/update.pub")
set(HALLWERK_BUNDLE_ID "" CACHE STRING "Reverse-DNS bundle identifier. Local default: local.hallwerk.desktop")
set(HALLWERK_VERSION "" CACHE STRING "Program version (semantic version). Local default: 0.1.7")

set(_hallwerk_missing "")
macro(hallwerk_take name local_default)
  if(NOT "${${name}}" STREQUAL "")
    set(${name}_VALUE "${${name}}")
  elseif(HALLWERK_RELEASE)
    list(APPEND _hallwerk_missing ${name})
  else()
    set(${name}_VALUE "${local_default}")
  endif()
endmacro()

hallwerk_take(HALLWERK_API_BASE_URL "https://localhost:8443")
hallwerk_take(HALLWERK_UPDATE_ENDPOINT "https://localhost:8443/metadata.json")
hallwerk_take(HALLWERK_UPDATE_PUBKEY "")
hallwerk_take(HALLWERK_BUNDLE_ID "local.hallwerk.desktop")
hallwerk_take(HALLWERK_VERSION "0.1.7")
if(_hallwerk_missing)
  list(JOIN _hallwerk_missing ", " _hallwerk_missing_text)
  message(FATAL_ERROR "A release configuration must set every deployment value; missing: ${_hallwerk_missing_text}")
endif()

# The ERP server address must be an https origin: the release guard demands
# "connect-src 'self' https://", so anything else could never start.
set(_hallwerk_host_re "([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*|\\[[0-9A-Fa-f:.]+\\]")
if(NOT HALLWERK_API_BASE_URL_VALUE MATCHES "^https://(${_hallwerk_host_re})(:[0-9]+)?/*$")
  message(FATAL_ERROR "HALLWERK_API_BASE_URL must be an https URL with a host and without user, path, query or fragment")
endif()
string(REGEX REPLACE "/+$" "" _hallwerk_origin "${HALLWERK_API_BASE_URL_VALUE}")
string(TOLOWER "${_hallwerk_origin}" _hallwerk_origin)
string(REGEX REPLACE ":443$" "" HALLWERK_API_ORIGIN "${_hallwerk_origin}")
if(HALLWERK_API_ORIGIN MATCHES ":([0-9]+)$" AND CMAKE_MATCH_1 GREATER 65535)
  message(FATAL_ERROR "HALLWERK_API_BASE_URL has a port outside 1-65535")
endif()

if(NOT HALLWERK_BUNDLE_ID_VALUE MATCHES "^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$")
  message(FATAL_ERROR "HALLWERK_BUNDLE_ID must be a reverse-DNS identifier such as com.example.app")
endif()
if(NOT HALLWERK_VERSION_VALUE MATCHES "^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)(-[0-9A-Za-z.-]+)?(\\+[0-9A-Za-z.-]+)?$")
  message(FATAL_ERROR "HALLWERK_VERSION must be a semantic version such as 1.2.3")
endif()

# Local builds: throwaway update key and loopback TLS certificate, made once
# per build directory and never committed. The secret key only signs test
# packages.
set(HALLWERK_DEV_DIR "${CMAKE_BINARY_DIR}/dev")
set(HALLWERK_DEV_TLS_PEM "")
if(NOT HALLWERK_RELEASE)
  file(MAKE_DIRECTORY "${HALLWERK_DEV_DIR}")
  if(HALLWERK_UPDATE_PUBKEY_VALUE STREQUAL "")
    if(NOT EXISTS "${HALLWERK_DEV_DIR}/update.pub" OR NOT EXISTS "${HALLWERK_DEV_DIR}/update.key")
      find_program(HALLWERK_MINISIGN minisign REQUIRED)
      file(REMOVE "${HALLWERK_DEV_DIR}/update.pub" "${HALLWERK_DEV_DIR}/update.key")
      execute_process(
        COMMAND "${HALLWERK_MINISIGN}" -G -W -p "${HALLWERK_DEV_DIR}/update.pub" -s "${HALLWERK_DEV_DIR}/update.key"
        INPUT_FILE /dev/null OUTPUT_QUIET RESULT_VARIABLE _rc)
      if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "minisign could not create the local update key pair")
      endif()
    endif()
    execute_process(COMMAND base64 -w0 "${HALLWERK_DEV_DIR}/update.pub"
      OUTPUT_VARIABLE HALLWERK_UPDATE_PUBKEY_VALUE RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "could not encode the local update public key")
    endif()
  endif()
  if(NOT EXISTS "${HALLWERK_DEV_DIR}/tls.crt" OR NOT EXISTS "${HALLWERK_DEV_DIR}/tls.key")
    find_program(HALLWERK_OPENSSL openssl REQUIRED)
    execute_process(
      COMMAND "${HALLWERK_OPENSSL}" req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes
        -keyout "${HALLWERK_DEV_DIR}/tls.key" -out "${HALLWERK_DEV_DIR}/tls.crt" -days 3650
        -subj /CN=localhost
        -addext "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1"
        -addext "basicConstraints=critical,CA:FALSE"
        -addext "extendedKeyUsage=serverAuth"
      OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "openssl could not create the loopback test certificate")
    endif()
  endif()
  file(READ "${HALLWERK_DEV_DIR}/tls.crt" HALLWERK_DEV_TLS_PEM)
elseif(HALLWERK_UPDATE_PUBKEY_VALUE STREQUAL "")
  message(FATAL_ERROR "HALLWERK_UPDATE_PUBKEY is required")
endif()

# Values reach C++ as escaped string literals, so no value can break the code.
function(hallwerk_c_string out value)
  string(REPLACE "\\" "\\\\" v "${value}")
  string(REPLACE "\"" "\\\"" v "${v}")
  string(REPLACE "\n" "\\n" v "${v}")
  string(REPLACE "\r" "\\r" v "${v}")
  string(REPLACE "\t" "\\t" v "${v}")
  set(${out} "\"${v}\"" PARENT_SCOPE)
endfunction()

hallwerk_c_string(HALLWERK_C_API_ORIGIN "${HALLWERK_API_ORIGIN}")
hallwerk_c_string(HALLWERK_C_UPDATE_ENDPOINT "${HALLWERK_UPDATE_ENDPOINT_VALUE}")
hallwerk_c_string(HALLWERK_C_UPDATE_PUBKEY "${HALLWERK_UPDATE_PUBKEY_VALUE}")
hallwerk_c_string(HALLWERK_C_BUNDLE_ID "${HALLWERK_BUNDLE_ID_VALUE}")
hallwerk_c_string(HALLWERK_C_VERSION "${HALLWERK_VERSION_VALUE}")
hallwerk_c_string(HALLWERK_C_DEV_TLS_PEM "${HALLWERK_DEV_TLS_PEM}")
if(HALLWERK_RELEASE)
  set(HALLWERK_C_RELEASE true)
else()
  set(HALLWERK_C_RELEASE false)
endif()
configure_file(src/build_settings.h.in "${HALLWERK_GENERATED_DIR}/settings/build_settings.h" @ONLY)

# The stop test's program differs in one value only: an http update endpoint.
set(HALLWERK_C_UPDATE_ENDPOINT "\"http://localhost:8443/metadata.json\"")
configure_file(src/build_settings.h.in "${HALLWERK_GENERATED_DIR}/settings_bad_endpoint/build_settings.h" @ONLY)
hallwerk_c_string(HALLWERK_C_UPDATE_ENDPOINT "${HALLWERK_UPDATE_ENDPOINT_VALUE}")

# The end-to-end update test installs a second build of the automation
# program whose version is the next patch release, signed with the same key.
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" _hallwerk_release "${HALLWERK_VERSION_VALUE}")
math(EXPR _hallwerk_next_patch "${CMAKE_MATCH_3} + 1")
set(HALLWERK_NEXT_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${_hallwerk_next_patch}")
hallwerk_c_string(HALLWERK_C_VERSION "${HALLWERK_NEXT_VERSION}")
configure_file(src/build_settings.h.in "${HALLWERK_GENERATED_DIR}/settings_next/build_settings.h" @ONLY)
hallwerk_c_string(HALLWERK_C_VERSION "${HALLWERK_VERSION_VALUE}")

message(STATUS "Hallwerk: ${HALLWERK_VERSION_VALUE}, ${HALLWERK_BUNDLE_ID_VALUE}, ERP ${HALLWERK_API_ORIGIN}, release ${HALLWERK_RELEASE}")
