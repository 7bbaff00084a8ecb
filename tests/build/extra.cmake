# The module-boundary check itself: a file of src/lsp that includes ImGui or ui/ must fail the build,
# one that stays inside lsp, platform and util must pass.
set(check ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
set(fx ${CMAKE_CURRENT_SOURCE_DIR}/build/fixtures)
add_test(NAME build.module_check_refuses_upward_include
  COMMAND ${CMAKE_COMMAND} -DMODULE=lsp -DALLOWED=lsp,util,platform -DFILES=${fx}/lsp_reaches_up.cpp
          -DSTAMP=${CMAKE_CURRENT_BINARY_DIR}/refuse.stamp -P ${check})
set_tests_properties(build.module_check_refuses_upward_include PROPERTIES WILL_FAIL TRUE)
add_test(NAME build.module_check_accepts_own_includes
  COMMAND ${CMAKE_COMMAND} -DMODULE=lsp -DALLOWED=lsp,util,platform -DFILES=${fx}/lsp_stays_inside.cpp
          -DSTAMP=${CMAKE_CURRENT_BINARY_DIR}/accept.stamp -P ${check})
