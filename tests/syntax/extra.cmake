# The diagnostics tests move ranges through the real text buffer's change log.
if(TARGET test_syntax)
  target_link_libraries(test_syntax PRIVATE corvo_text)
endif()

# The lexers against the languages' own tokenizers (python3, go, node with the typescript package that
# tools/install-servers.sh puts in CORVO_SERVERS_DIR). A missing tool fails its test with a message.
if(NOT CORVO_SERVERS_DIR)
  set(CORVO_SERVERS_DIR ${PROJECT_BINARY_DIR}/servers)
endif()
add_executable(test_syntax_reference ${CMAKE_CURRENT_SOURCE_DIR}/syntax/reference/reference_itest.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/syntax/support/lex_helpers.cpp)
target_compile_options(test_syntax_reference PRIVATE ${CORVO_WARNINGS})
target_include_directories(test_syntax_reference PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_syntax_reference PRIVATE corvo_syntax corvo_platform GTest::gtest GTest::gtest_main)
target_compile_definitions(test_syntax_reference PRIVATE
  SYNTAX_REFERENCE_HELPERS="${CMAKE_CURRENT_SOURCE_DIR}/syntax/reference"
  SYNTAX_REFERENCE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/syntax/fixtures/reference"
  SYNTAX_TYPESCRIPT_MODULE="${CORVO_SERVERS_DIR}/node_modules/typescript")
gtest_discover_tests(test_syntax_reference DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 600 LABELS integration)
