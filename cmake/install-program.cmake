# SPDX-License-Identifier: GPL-3.0-or-later
# pelorin_install_program(TARGET): installs a program into bin/ of the
# prefix. On ELF platforms the installed copy loses the compiler's .comment
# section after it is stripped, as Debian's dh_strip removes it (the plain
# strip of cpack and of `cmake --install --strip` keeps it).
function(pelorin_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(WIN32 OR NOT CMAKE_OBJCOPY)
    return()
  endif()
  install(CODE "
    execute_process(
      COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\"
      COMMAND_ERROR_IS_FATAL ANY)")
endfunction()
