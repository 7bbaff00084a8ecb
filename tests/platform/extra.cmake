# The child program of the process tests (its argv, environment and a grandchild), beside the tests.
add_executable(platform_argv_child ${CMAKE_CURRENT_SOURCE_DIR}/platform/child/argv_child.cpp)
target_compile_options(platform_argv_child PRIVATE ${CORVO_WARNINGS})
if(TARGET test_platform)
  add_dependencies(test_platform platform_argv_child)
  target_compile_definitions(test_platform PRIVATE PLATFORM_ARGV_CHILD="$<TARGET_FILE:platform_argv_child>")
endif()
