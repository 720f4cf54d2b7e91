# Tests of the XML inspector: each runs it (under Wine for Windows builds)
# and compares exit status, output and error text.
if(NOT QUILLMERE_BUILD_TESTS OR (WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4))
    return()
endif()
enable_testing()

set(xmlinspect_emulator "")
if(WIN32)
    set(xmlinspect_emulator ${CMAKE_BINARY_DIR}/wine_run.sh)
endif()
set(xmlinspect_data ${PROJECT_SOURCE_DIR}/tests/data/xml_tool)

# xmlinspect_test(NAME CODE EXPECTED_OUTPUT_FILE ERROR_REGEX ARG...)
function(xmlinspect_test name code expected error_regex)
    string(REPLACE ";" "|" joined "${ARGN}")
    add_test(NAME xmlinspect_${name}
             COMMAND ${CMAKE_COMMAND} -DEMULATOR=${xmlinspect_emulator} -DPROGRAM=$<TARGET_FILE:xmlinspect>
                     -DARGS=${joined} -DEXPECT_CODE=${code} -DEXPECT=${expected} -DEXPECT_ERROR=${error_regex}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/xmlinspect_check.cmake)
    set_tests_properties(xmlinspect_${name} PROPERTIES LABELS "tools")
endfunction()

xmlinspect_test(parse 0 ${xmlinspect_data}/sample.parse.txt "" parse ${xmlinspect_data}/sample.xml)
xmlinspect_test(parse_broken 0 ${xmlinspect_data}/broken.parse.txt "" parse ${xmlinspect_data}/broken.xml)
xmlinspect_test(text 0 ${xmlinspect_data}/sample.text.txt "" text ${xmlinspect_data}/sample.xml list item name)
xmlinspect_test(text_missing 0 ${xmlinspect_data}/found0.txt "" text ${xmlinspect_data}/sample.xml list note)
xmlinspect_test(text_ignore_case 0 ${xmlinspect_data}/found1.txt ""
                --ignore-case text ${xmlinspect_data}/sample.xml LIST Item NAME)
xmlinspect_test(unreadable 2 "" "cannot read" parse ${xmlinspect_data}/no_such_file.xml)
xmlinspect_test(usage 1 "" "usage: xmlinspect" frobnicate)
xmlinspect_test(load_utf16 0 ${xmlinspect_data}/utf16le_bom.load.txt "" load ${xmlinspect_data}/utf16le_bom.xml)

# The ANSI code page decides where characters end: 0xD5 takes the '<' after
# it into one character on code page 936, so the end tag is lost there.
if(NOT WIN32)
    xmlinspect_test(acp936 0 "^well_formed 0\nlog <unended_start_tag" "" --acp 936 parse ${xmlinspect_data}/lead_byte.xml)
    xmlinspect_test(acp1252 0 "^well_formed 1\nlog \n" "" --acp 1252 parse ${xmlinspect_data}/lead_byte.xml)
endif()
