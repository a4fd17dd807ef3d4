# Regenerates the code from the IDL into OUT and fails when it differs from the committed code.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${OMNIIDL} -p ${IDL_DIR}/tools -bsrgcxx -Wbout=${OUT}
                        ${IDL_DIR}/saragon.idl
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the generator failed")
endif()
foreach(name saragon.h saragon_types.cpp saragon_stubs.cpp)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name}
                            ${IDL_DIR}/gen/${name}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "gen/${name} differs from what the generator makes of the IDL: "
                            "run scripts/generate-idl and commit the result")
    endif()
endforeach()
