# The scripted fake language server, and the integration tests against the real servers.
# CORVO_SERVERS_DIR names the folder where tools/install-servers.sh put the npm servers; without it
# the build's own servers/ folder is assumed. A missing server fails its test with a message.
add_executable(lsp_fake_server ${CMAKE_CURRENT_SOURCE_DIR}/lsp/fake/fake_server.cpp)
target_compile_options(lsp_fake_server PRIVATE ${CORVO_WARNINGS})
target_link_libraries(lsp_fake_server PRIVATE nlohmann_json::nlohmann_json)
if(TARGET test_lsp)
  add_dependencies(test_lsp lsp_fake_server)
  target_compile_definitions(test_lsp PRIVATE LSP_FAKE_SERVER="$<TARGET_FILE:lsp_fake_server>")
endif()

if(NOT CORVO_SERVERS_DIR)
  set(CORVO_SERVERS_DIR ${PROJECT_BINARY_DIR}/servers)
endif()
add_executable(test_lsp_servers ${CMAKE_CURRENT_SOURCE_DIR}/lsp/servers/real_servers_itest.cpp)
target_compile_options(test_lsp_servers PRIVATE ${CORVO_WARNINGS})
target_include_directories(test_lsp_servers PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_lsp_servers PRIVATE corvo_lsp GTest::gtest GTest::gtest_main)
target_compile_definitions(test_lsp_servers PRIVATE
  CORVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  LSP_SERVERS_BIN="${CORVO_SERVERS_DIR}/node_modules/.bin"
  LSP_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/lsp/fixtures")
gtest_discover_tests(test_lsp_servers DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 600 LABELS integration)
