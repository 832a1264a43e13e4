# Reads what `ctest --show-only=json-v1` says about the tests and writes one line for each Qt Test
# program (a test whose command is the program alone, with XDG folders of its own) to OUT/programs.txt,
#   name <TAB> program <TAB> working folder
# and its environment to OUT/<name>.env, one entry a line.
# Usage: cmake -DIN=tests.json -DOUT=folder -P qtests.cmake
# SPDX-License-Identifier: MIT
file(READ "${IN}" json)
string(JSON count LENGTH "${json}" tests)
set(lines "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(
        JSON
        name
        GET
        "${json}"
        tests
        ${i}
        name)
    string(JSON commands ERROR_VARIABLE noCommand LENGTH "${json}" tests ${i} command)
    if(noCommand OR NOT commands EQUAL 1)
        continue()
    endif()
    string(
        JSON
        program
        GET
        "${json}"
        tests
        ${i}
        command
        0)
    set(folder "")
    set(environment "")
    string(JSON properties ERROR_VARIABLE noProperties LENGTH "${json}" tests ${i} properties)
    if(noProperties)
        set(properties 0)
    endif()
    foreach(p RANGE ${properties})
        if(p EQUAL properties)
            break()
        endif()
        string(
            JSON
            property
            GET
            "${json}"
            tests
            ${i}
            properties
            ${p}
            name)
        if(property STREQUAL "WORKING_DIRECTORY")
            string(
                JSON
                folder
                GET
                "${json}"
                tests
                ${i}
                properties
                ${p}
                value)
        elseif(property STREQUAL "ENVIRONMENT")
            string(
                JSON entries
                LENGTH "${json}"
                       tests
                       ${i}
                       properties
                       ${p}
                       value)
            math(EXPR lastEntry "${entries} - 1")
            foreach(e RANGE ${lastEntry})
                string(
                    JSON
                    entry
                    GET
                    "${json}"
                    tests
                    ${i}
                    properties
                    ${p}
                    value
                    ${e})
                string(APPEND environment "${entry}\n")
            endforeach()
        endif()
    endforeach()
    if(NOT environment MATCHES "XDG_DATA_HOME=")
        continue()
    endif()
    string(APPEND lines "${name}\t${program}\t${folder}\n")
    file(WRITE "${OUT}/${name}.env" "${environment}")
endforeach()
file(WRITE "${OUT}/programs.txt" "${lines}")
