# Helpers shared by every folder.

# ql_add_tests(<name> [ONE_PROCESS] SOURCES ... [SEPARATE ...] LIBS ...)
# One GoogleTest program per folder, registered with CTest: each case as its own CTest test,
# or, with ONE_PROCESS, the whole program as one test (for large data-driven tables whose
# cases would each pay the start of a process). SEPARATE names sources (also listed in
# SOURCES) that are compiled on their own, not together with the program's other files.
function(ql_add_tests name)
    cmake_parse_arguments(ARG "ONE_PROCESS" "" "SOURCES;SEPARATE;LIBS" ${ARGN})
    # Test programs are most of the build: their files are compiled together (the same heavy
    # headers are parsed once per program, not once per file) and without optimisation; the
    # code they test keeps the build type's flags. The combined file names its parts by paths
    # relative to the build folder, so a checkout in another folder reuses the compiler cache.
    set(together "")
    set(sources "")
    set(separate "")
    foreach(src IN LISTS ARG_SEPARATE)
        get_filename_component(abs ${src} ABSOLUTE)
        list(APPEND separate ${abs})
    endforeach()
    foreach(src IN LISTS ARG_SOURCES)
        get_filename_component(abs ${src} ABSOLUTE)
        set(alone FALSE)
        if(NOT abs MATCHES "\\.cpp$" OR abs IN_LIST separate)
            set(alone TRUE)
        else()
            # Files with classes of their own for moc stay apart, where AUTOMOC sees them
            # (read when CMake runs).
            file(STRINGS ${abs} moc_include REGEX "#include \".*\\.moc\"")
            if(moc_include)
                set(alone TRUE)
            endif()
        endif()
        if(alone)
            list(APPEND sources ${src})
        else()
            file(RELATIVE_PATH rel ${CMAKE_CURRENT_BINARY_DIR} ${abs})
            string(APPEND together "#include \"${rel}\"\n")
        endif()
    endforeach()
    if(together)
        set(unity ${CMAKE_CURRENT_BINARY_DIR}/${name}_together.cpp)
        file(CONFIGURE OUTPUT ${unity} CONTENT "${together}" @ONLY)
        list(APPEND sources ${unity})
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ql_testsupport ql_testmain GTest::gtest GTest::gmock)
    target_compile_options(${name} PRIVATE -O0 -g1)
    # The test main sets QT_QPA_PLATFORM=offscreen and QUILLORA_TEST_MODE itself.
    if(ARG_ONE_PROCESS)
        add_test(NAME ${name} COMMAND ${name})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# ql_add_fuzz_target(<name> SOURCES ... LIBS ...)
# A libFuzzer target for one reader of outside bytes: SOURCES define
# LLVMFuzzerTestOneInput, its corpus is fuzz/corpus/<name>/. The program is fuzz_<name> in
# build/fuzz/ either way: with QL_FUZZ (clang, ASan, UBSan) it is the fuzzer itself; in the
# ordinary build a small main feeds it every corpus file, registered as the test fuzz_<name>,
# so an input that once found a fault keeps being tried.
function(ql_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(exe fuzz_${name})
    add_executable(${exe} ${ARG_SOURCES})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS})
    if(QL_FUZZ)
        target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
        if(NOT TARGET fuzz_all)
            add_custom_target(fuzz_all)
        endif()
        add_dependencies(fuzz_all ${exe})
    else()
        target_link_libraries(${exe} PRIVATE ql_fuzzreplay)
        add_test(NAME ${exe} COMMAND ${exe} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
endfunction()

# ql_host_plugins(<executable>)
# An executable that loads bank-connector plug-ins or QLCltNet: it exports its symbols and keeps
# every foundation member they call (orvexa/common/PluginHostLink.cpp), since they carry no copy
# of the foundation and resolve it against the program.
function(ql_host_plugins target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    target_sources(${target} PRIVATE
        $<$<TARGET_EXISTS:ql_plugin_host_link>:$<TARGET_OBJECTS:ql_plugin_host_link>>)
    if(TARGET ql_plugin_host_link_bank)
        target_link_libraries(${target} PRIVATE ql_plugin_host_link_bank)
    endif()
endfunction()
