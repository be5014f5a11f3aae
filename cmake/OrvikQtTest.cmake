# orvik_add_qt_test(NAME <test> [PROGRAM <program>] [SOURCES <file>...]
#                   [LIBRARIES <library>...] [DEPENDS <target>...]
#                   [ARGS <argument>...] [ENVIRONMENT <VAR=value>...])
#
# Adds a Qt Test program and a ctest test that runs it on the offscreen platform, so that it needs
# no display. With SOURCES the program is built from them, linked to Qt6::Test and LIBRARIES, and
# named PROGRAM or else after the test; PROGRAM alone runs a program that another test built, with
# other ARGS or another ENVIRONMENT (a style, a scale, a language). DEPENDS names programs the
# test starts itself, such as the picture decoder.
function(orvik_add_qt_test)
    cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;PROGRAM"
        "SOURCES;LIBRARIES;DEPENDS;ARGS;ENVIRONMENT")
    if(test_UNPARSED_ARGUMENTS OR NOT test_NAME)
        message(FATAL_ERROR "orvik_add_qt_test: unexpected arguments ${test_UNPARSED_ARGUMENTS}")
    endif()
    set(program ${test_PROGRAM})
    if(test_SOURCES)
        if(NOT program)
            set(program ${test_NAME})
        endif()
        add_executable(${program} ${test_SOURCES})
        target_link_libraries(${program} PRIVATE ${test_LIBRARIES} Qt6::Test)
    elseif(NOT program)
        message(FATAL_ERROR "orvik_add_qt_test(${test_NAME}): SOURCES or PROGRAM is needed")
    endif()
    if(test_DEPENDS)
        add_dependencies(${program} ${test_DEPENDS})
    endif()
    add_test(NAME ${test_NAME} COMMAND ${program} ${test_ARGS})
    set(environment QT_QPA_PLATFORM=offscreen ${test_ENVIRONMENT})
    set_tests_properties(${test_NAME} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# orvik_use_test_fonts()
#
# Gives every test of the calling directory the tests' own fonts (tests/fonts), so that sizes,
# positions and pixels of text mean the same on every machine, whatever fonts it has installed. A
# test that sets FONTCONFIG_FILE itself keeps its own. Called at the end of each test directory.
function(orvik_use_test_fonts)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} ENVIRONMENT environment)
        if(NOT environment MATCHES "FONTCONFIG_FILE=")
            set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                FONTCONFIG_FILE=${ORVIK_TEST_FONTCONFIG})
        endif()
    endforeach()
endfunction()
