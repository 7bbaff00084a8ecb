# The Windows build (cross-compiled with cmake/mingw-w64.cmake): the modules below the UI, their
# test programs and GoogleTest built from Debian's source package. The window (SDL2, ImGui) and the
# modules above it are not part of it yet. Each test program is one CTest entry run under Wine, so
# Wine starts once per program, not once per test.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
if(NOT EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${GTEST_SOURCE_DIR} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# It names its targets GTest::gtest, GTest::gmock and GTest::gtest_main itself.

# nlohmann-json is header-only: its folder is linked into a folder of its own, so the host's other
# headers never reach the cross compiler.
set(host_inc ${CMAKE_BINARY_DIR}/host-include)
if(NOT EXISTS ${host_inc}/nlohmann)
  file(MAKE_DIRECTORY ${host_inc})
  file(CREATE_LINK /usr/include/nlohmann ${host_inc}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json_headers INTERFACE)
target_include_directories(nlohmann_json_headers SYSTEM INTERFACE ${host_inc})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json_headers)

# Unicode paths and wide-character system calls throughout; Windows 8 is the oldest system served.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0602)
set(CORVO_WARNINGS -Wall -Wextra -Werror=return-type)
include(cmake/Modules.cmake)

corvo_module(util util LIBS nlohmann_json::nlohmann_json)
set_source_files_properties(src/util/version.cpp PROPERTIES COMPILE_DEFINITIONS CORVO_VERSION="${PROJECT_VERSION}")
corvo_module(platform platform ALLOWED util
  LIBS corvo_util shell32 ole32 uuid advapi32 crypt32 bcrypt shlwapi)
corvo_module(text text ALLOWED util LIBS corvo_util)
corvo_module(syntax syntax ALLOWED util LIBS corvo_util)
corvo_module(lsp lsp ALLOWED util platform LIBS corvo_platform)
corvo_module(i18n i18n ALLOWED util platform LIBS corvo_platform)

if(CORVO_TESTS)
  enable_testing()
  include(tests/windows.cmake)
endif()
