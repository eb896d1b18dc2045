# SPDX-License-Identifier: GPL-3.0-or-later
# pelorin_windows_program(TARGET DESCRIPTION [GUI]): on Windows, gives a
# program the suite's icon and version in its .exe, and with GUI makes it a
# GUI-subsystem program (no console window of its own). Elsewhere, nothing.
function(pelorin_windows_program target description)
  if(NOT WIN32)
    return()
  endif()
  string(REPLACE "." "," commas "${PROJECT_VERSION}.0")
  set(icon ${PROJECT_SOURCE_DIR}/packaging/windows/pelorin.ico)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  if("GUI" IN_LIST ARGN)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
endfunction()
