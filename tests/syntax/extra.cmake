# The diagnostics tests move ranges through the real text buffer's change log.
if(TARGET test_syntax)
  target_link_libraries(test_syntax PRIVATE corvo_textbuf)
endif()
