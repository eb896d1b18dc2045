# SPDX-License-Identifier: GPL-3.0-or-later
# pelorin_windows_program(TARGET DESCRIPTION): on Windows, makes a program a
# GUI-subsystem program (no console window of its own: desk::RunProgram
# reaches the console it was started from for --help and --version) and
# gives its .exe the suite's icon, version and manifest. Elsewhere, nothing.
function(pelorin_windows_program target description)
  if(NOT WIN32)
    return()
  endif()
  string(REPLACE "." "," commas "${PROJECT_VERSION}.0")
  set(icon ${PROJECT_SOURCE_DIR}/packaging/windows/pelorin.ico)
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${manifest} @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # The resource compiler does not see the files a script includes.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${icon};${manifest}")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
