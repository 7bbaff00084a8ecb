# corvo_module(NAME DIR ALLOWED <top-level src folders it may include> LIBS <link libraries>)
# Builds every .cpp under src/DIR into corvo_NAME (the win32/ folders are left out on Linux, the linux/
# folders on Windows), and checks
# before compiling that its #include "..." lines only reach the allowed modules.
function(corvo_module name dir)
  cmake_parse_arguments(M "" "" "ALLOWED;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
  if(WIN32)
    list(FILTER srcs EXCLUDE REGEX "/linux/")
    list(FILTER hdrs EXCLUDE REGEX "/linux/")
  else()
    list(FILTER srcs EXCLUDE REGEX "/win32/")
    list(FILTER hdrs EXCLUDE REGEX "/win32/")
  endif()
  foreach(ex IN LISTS M_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
    list(FILTER hdrs EXCLUDE REGEX "${ex}")
  endforeach()
  # A generated unit keeps a module that has no sources yet a valid library.
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/corvo_${name}_anchor.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "namespace corvo_anchor { int ${name} = 0; }\n")
  endif()
  add_library(corvo_${name} STATIC ${srcs} ${anchor})
  target_include_directories(corvo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(corvo_${name} PRIVATE ${CORVO_WARNINGS})
  target_link_libraries(corvo_${name} PUBLIC ${M_LIBS})
  string(REPLACE ";" "," allowed "${dir};${M_ALLOWED}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/corvo_${name}.includes-ok)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMODULE=${dir} -DALLOWED=${allowed} -DFILES="${srcs};${hdrs}"
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${srcs} ${hdrs} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking module boundaries of ${dir}" VERBATIM)
  add_custom_target(corvo_${name}_includes DEPENDS ${stamp})
  add_dependencies(corvo_${name} corvo_${name}_includes)
endfunction()
