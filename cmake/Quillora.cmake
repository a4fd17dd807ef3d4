# Helpers shared by every folder.

# ql_add_tests(<name> SOURCES ... LIBS ...)
# One GoogleTest program per folder, registered with CTest.
function(ql_add_tests name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ql_testsupport ql_testmain GTest::gtest GTest::gmock)
    # The test main sets QT_QPA_PLATFORM=offscreen and QUILLORA_TEST_MODE itself.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
