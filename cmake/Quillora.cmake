# Helpers shared by every folder.

# ql_add_tests(<name> SOURCES ... LIBS ...)
# One GoogleTest program per folder, registered with CTest.
function(ql_add_tests name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ql_testsupport ql_testmain GTest::gtest GTest::gmock)
    gtest_discover_tests(${name}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLORA_TEST_MODE=1"
        DISCOVERY_TIMEOUT 60)
endfunction()
