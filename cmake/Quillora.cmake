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

# RelWithDebInfo keeps line tables only: backtraces, perf and the sanitizers still show file
# and line, and the build takes a good part less time. QL_FULL_DEBUG_INFO=ON gives full debug
# info back (variables and types in the debugger).
option(QL_FULL_DEBUG_INFO "Full debug info (-g) in RelWithDebInfo builds" OFF)
if(NOT QL_FULL_DEBUG_INFO)
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# The libraries' files are compiled together in batches of QL_COMBINE_BATCH files (the Qt and
# standard headers are parsed once per batch, not once per file). Like the test programs'
# combined files, the batches name their parts by paths relative to the build folder, so a
# checkout in another folder reuses the compiler cache. Left apart: generated files, files
# with their own compile settings, and any marked SKIP_UNITY_BUILD_INCLUSION; a library with
# UNITY_BUILD OFF compiles every file on its own.
option(QL_COMBINE_SOURCES "Compile each library's files together in batches" ON)
set(QL_COMBINE_BATCH 12 CACHE STRING "Files per combined batch of a library")

function(ql_combine_library_sources target)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
        return()
    endif()
    # A library whose archive members are linked one by one sets UNITY_BUILD OFF.
    get_property(unity_set TARGET ${target} PROPERTY UNITY_BUILD SET)
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity_set AND NOT unity)
        return()
    endif()
    get_target_property(src_dir ${target} SOURCE_DIR)
    get_target_property(bin_dir ${target} BINARY_DIR)
    # QL_COMBINE_DIR puts the batches in another folder (see srgapis/CMakeLists.txt).
    get_target_property(combine_dir ${target} QL_COMBINE_DIR)
    if(NOT combine_dir)
        set(combine_dir ${bin_dir})
    endif()
    get_target_property(sources ${target} SOURCES)
    set(kept "")
    set(combined "")
    foreach(src IN LISTS sources)
        set(alone TRUE)
        if(src MATCHES "\\.cpp$" AND NOT src MATCHES "^\\$<")
            get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${src_dir})
            set(alone FALSE)
            foreach(prop GENERATED SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_DEFINITIONS
                    COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
                get_source_file_property(value ${abs} TARGET_DIRECTORY ${target} ${prop})
                if(value)
                    set(alone TRUE)
                endif()
            endforeach()
        endif()
        if(alone)
            list(APPEND kept ${src})
        else()
            list(APPEND combined ${abs})
        endif()
    endforeach()
    list(LENGTH combined count)
    if(count LESS 2)
        return()
    endif()
    set(index 0)
    while(combined)
        list(SUBLIST combined 0 ${QL_COMBINE_BATCH} part)
        list(LENGTH part taken)
        list(LENGTH combined count)
        if(taken LESS count)
            list(SUBLIST combined ${taken} -1 combined)
        else()
            set(combined "")
        endif()
        set(batch "")
        foreach(abs IN LISTS part)
            file(RELATIVE_PATH rel ${combine_dir} ${abs})
            string(APPEND batch "#include \"${rel}\"\n")
        endforeach()
        set(out ${combine_dir}/${target}_combined_${index}.cpp)
        file(CONFIGURE OUTPUT ${out} CONTENT "${batch}" @ONLY)
        list(APPEND kept ${out})
        math(EXPR index "${index} + 1")
    endwhile()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
endfunction()

# Runs once every folder has added its targets and their sources.
function(ql_combine_all_library_sources dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        ql_combine_library_sources(${target})
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        ql_combine_all_library_sources(${subdir})
    endforeach()
endfunction()

if(QL_COMBINE_SOURCES)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL ql_combine_all_library_sources
        ${CMAKE_SOURCE_DIR})
endif()
