# Every test runs with a private XDG_RUNTIME_DIR and Qt's offscreen platform, prepared by a CTest fixture.
set(CW_XDG_RUNTIME_DIR "${CMAKE_BINARY_DIR}/test-runtime")
add_test(NAME xdg_runtime_setup COMMAND ${CMAKE_COMMAND} -DDIR=${CW_XDG_RUNTIME_DIR} -P
                                        ${CMAKE_CURRENT_LIST_DIR}/xdg_runtime_setup.cmake)
add_test(NAME xdg_runtime_cleanup COMMAND ${CMAKE_COMMAND} -E rm -rf ${CW_XDG_RUNTIME_DIR})
set_tests_properties(xdg_runtime_setup PROPERTIES FIXTURES_SETUP xdg_runtime)
set_tests_properties(xdg_runtime_cleanup PROPERTIES FIXTURES_CLEANUP xdg_runtime)

# add_cw_test(name [QTEST] SOURCES ... [LIBS ...] [FIXTURES ...] [ENVIRONMENT ...] [RESOURCE_LOCK ...]
#             [LABELS ...] [TIMEOUT s])
# A GoogleTest executable unless QTEST is given.
function(add_cw_test name)
    cmake_parse_arguments(T "QTEST" "TIMEOUT" "SOURCES;LIBS;FIXTURES;ENVIRONMENT;RESOURCE_LOCK;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    if(T_QTEST)
        target_link_libraries(${name} PRIVATE Qt6::Test)
    else()
        target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest_main)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "XDG_RUNTIME_DIR=${CW_XDG_RUNTIME_DIR};QT_QPA_PLATFORM=offscreen;${T_ENVIRONMENT}"
        FIXTURES_REQUIRED "xdg_runtime;${T_FIXTURES}"
        TIMEOUT ${T_TIMEOUT})
    if(T_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

find_package(GTest REQUIRED)

# add_cw_fuzz(name LIBS ...): the fuzz target name_fuzz.cpp of this folder's fuzz/. With CW_FUZZ (clang) it is
# the libFuzzer program name_fuzz; in every other build name_replay, run as the test name_fuzz_replay on the
# target's seeds (corpus/name) and on the inputs that once made it fail (regressions/name).
set(CW_FUZZ_SUPPORT_DIR "${CMAKE_CURRENT_LIST_DIR}/../common/fuzz")
function(add_cw_fuzz name)
    cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
    if(CW_FUZZ)
        set(program ${name}_fuzz)
        add_executable(${program} ${name}_fuzz.cpp)
        target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    else()
        set(program ${name}_replay)
        add_executable(${program} ${name}_fuzz.cpp ${CW_FUZZ_SUPPORT_DIR}/replay_main.cpp)
        add_test(NAME ${name}_fuzz_replay COMMAND ${program} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}
                                                 ${CMAKE_CURRENT_SOURCE_DIR}/regressions/${name})
    endif()
    target_include_directories(${program} PRIVATE ${CW_FUZZ_SUPPORT_DIR})
    target_link_libraries(${program} PRIVATE ${F_LIBS})
endfunction()
