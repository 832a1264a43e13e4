# tavlo_add_test(name SOURCES ... LIBS ... [DATA dir]): one Qt Test executable run by CTest on the
# offscreen platform, with TAVLO_TEST_DATA pointing at its data folder and XDG folders of its own. A
# test that runs past TAVLO_TEST_TIMEOUT seconds (a window that never comes, a wait that never ends)
# fails instead of holding up the run.
# SPDX-License-Identifier: MIT
set(TAVLO_TEST_TIMEOUT 600 CACHE STRING "Seconds a test program may run before it fails")

function(tavlo_add_test name)
    cmake_parse_arguments(
        ARG
        ""
        "DATA"
        "SOURCES;LIBS"
        ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    if(ARG_DATA)
        target_compile_definitions(${name} PRIVATE TAVLO_TEST_DATA="${ARG_DATA}")
    endif()
    add_test(NAME ${name} COMMAND ${name})
    # Data and settings folders of the test's own, so that no test reads or writes the user's.
    set(home ${CMAKE_CURRENT_BINARY_DIR}/${name}-home)
    set_tests_properties(
        ${name}
        PROPERTIES ENVIRONMENT
                   "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config"
                   TIMEOUT ${TAVLO_TEST_TIMEOUT})
endfunction()
