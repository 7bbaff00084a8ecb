# The application tests also start the real program (under a private Xvfb display, or with none), so
# they need it built and the tests' Xvfb starter.
if(TARGET test_app)
  add_dependencies(test_app corvo)
  target_sources(test_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui/support/host_display.cpp)
endif()

# The palette's symbol mode asks the scripted fake language server (tests/lsp/fake).
if(TARGET test_app)
  add_dependencies(test_app lsp_fake_server)
  target_sources(test_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lsp/support/fake_server.cpp)
  target_compile_definitions(test_app PRIVATE LSP_FAKE_SERVER="$<TARGET_FILE:lsp_fake_server>")
endif()

# The workbench against the real servers that make test installs (gopls from the system, the npm
# servers from the servers folder); a missing server fails its test.
if(TARGET test_app)
  if(NOT CORVO_SERVERS_DIR)
    set(CORVO_SERVERS_DIR ${PROJECT_BINARY_DIR}/servers)
  endif()
  target_compile_definitions(test_app PRIVATE
    LSP_SERVERS_BIN="${CORVO_SERVERS_DIR}/node_modules/.bin"
    LSP_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/lsp/fixtures")
endif()
