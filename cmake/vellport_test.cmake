# vellport_add_test(NAME SOURCES ... LIBS ...): one GoogleTest executable with
# the shared test main, registered with CTest. In the cross build CTest runs it
# through the emulator (Wine with the Japanese code page, cmake/wine-run.sh).
function(vellport_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vellport_test_main GTest::gtest)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
