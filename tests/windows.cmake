# The Windows test programs (included by cmake/Windows.cmake): one per module below the UI, made of
# every .cpp in tests/<module>/ as on Linux, without the linux/ folders and with the win32/ ones.
# Each program is one CTest entry run under the cross-compiling emulator (Wine), so Wine starts once
# per program; the program's own output names every test.
function(corvo_win_tests name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*_test.cpp
       ${PROJECT_SOURCE_DIR}/tests/${dir}/support/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/linux/")
  add_executable(test_${name} ${srcs})
  target_compile_options(test_${name} PRIVATE ${CORVO_WARNINGS})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE CORVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             CORVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME test_${name} COMMAND test_${name} --gtest_brief=1)
  set_tests_properties(test_${name} PROPERTIES TIMEOUT 300)
endfunction()

corvo_win_tests(util util corvo_util)
corvo_win_tests(platform platform corvo_platform)
corvo_win_tests(text text corvo_text)
corvo_win_tests(syntax syntax corvo_syntax corvo_text)
corvo_win_tests(lsp lsp corvo_lsp)
corvo_win_tests(i18n i18n corvo_i18n)

# The platform tests' child program and the language-server tests' scripted fake server, cross-built.
add_executable(platform_argv_child tests/platform/child/argv_child.cpp)
target_compile_options(platform_argv_child PRIVATE ${CORVO_WARNINGS})
set_target_properties(platform_argv_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
add_dependencies(test_platform platform_argv_child)
target_compile_definitions(test_platform PRIVATE PLATFORM_ARGV_CHILD="$<TARGET_FILE:platform_argv_child>")

add_executable(lsp_fake_server tests/lsp/fake/fake_server.cpp)
target_compile_options(lsp_fake_server PRIVATE ${CORVO_WARNINGS})
target_link_libraries(lsp_fake_server PRIVATE nlohmann_json::nlohmann_json)
set_target_properties(lsp_fake_server PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
add_dependencies(test_lsp lsp_fake_server)
target_compile_definitions(test_lsp PRIVATE LSP_FAKE_SERVER="$<TARGET_FILE:lsp_fake_server>")
