# quennet_add_gtest(NAME SOURCES... [LIBS lib...] [FIXTURES fixture] [OWN_MAIN]
#                   [ALSO_DEFAULT_VERSION])
# One GoogleTest executable, placed in the shared output folder beside the module, its
# satellites and the simulated components, and run under Wine by CTest. Tests are listed
# at test time (PRE_TEST), so building never starts Wine. The tests share one X display and
# one Wine desktop (focus, active window, modal loops), so they run one at a time.
# FIXTURES names a CTest fixture (FIXTURES_SETUP elsewhere) that every test requires.
# Every program ends only once each of its threads has got through its start-up
# (tests/common/StartedThreads.h).
#
# The test programs run as "winxp" programs (major version 5; scripts/env.sh registers them
# by name). ALSO_DEFAULT_VERSION adds a copy, NAME_osdefault.exe, that Wine runs under its
# default Windows version (major 6 and later); CTest runs the copy whole, as one test.
include(GoogleTest)
function(quennet_add_gtest name)
  cmake_parse_arguments(ARG "OWN_MAIN;ALSO_DEFAULT_VERSION" "FIXTURES" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/tests/common/StartedThreads.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} gtest gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE QUENNET_TESTS=1)
  set(fixture_properties)
  if(ARG_FIXTURES)
    set(fixture_properties FIXTURES_REQUIRED ${ARG_FIXTURES})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${QUENNET_BIN_DIR}
    PROPERTIES TIMEOUT 120 RESOURCE_LOCK desktop ${fixture_properties})
  if(ARG_ALSO_DEFAULT_VERSION)
    set(copy ${QUENNET_BIN_DIR}/${name}_osdefault.exe)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${name}> ${copy}
      BYPRODUCTS ${copy})
    add_test(NAME ${name}.default_version
      COMMAND ${WINE_PROGRAM} ${copy} --gtest_brief=1
      WORKING_DIRECTORY ${QUENNET_BIN_DIR})
    set_tests_properties(${name}.default_version PROPERTIES
      TIMEOUT 300 RESOURCE_LOCK desktop ${fixture_properties})
  endif()
endfunction()
