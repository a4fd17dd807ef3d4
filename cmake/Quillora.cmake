# Helpers shared by every folder.

# ql_add_tests(<name> [ONE_PROCESS] SOURCES ... LIBS ...)
# One GoogleTest program per folder, registered with CTest: each case as its own CTest test,
# or, with ONE_PROCESS, the whole program as one test (for large data-driven tables whose
# cases would each pay the start of a process).
function(ql_add_tests name)
    cmake_parse_arguments(ARG "ONE_PROCESS" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ql_testsupport ql_testmain GTest::gtest GTest::gmock)
    # The test main sets QT_QPA_PLATFORM=offscreen and QUILLORA_TEST_MODE itself.
    if(ARG_ONE_PROCESS)
        add_test(NAME ${name} COMMAND ${name})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
