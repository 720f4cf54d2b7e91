# Tests of the XML probe: each runs it (under Wine for Windows builds)
# and compares exit status, output and error text.
if(NOT QUILLMERE_BUILD_TESTS OR (WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4))
    return()
endif()
enable_testing()

set(xmlprobe_emulator "")
if(WIN32)
    set(xmlprobe_emulator ${CMAKE_BINARY_DIR}/wine_run.sh)
endif()
set(xmlprobe_data ${PROJECT_SOURCE_DIR}/tests/data/xml_tool)

# xmlprobe_test(NAME CODE EXPECTED_OUTPUT_FILE ERROR_REGEX ARG...)
function(xmlprobe_test name code expected error_regex)
    string(REPLACE ";" "|" joined "${ARGN}")
    add_test(NAME xmlprobe_${name}
             COMMAND ${CMAKE_COMMAND} -DEMULATOR=${xmlprobe_emulator} -DPROGRAM=$<TARGET_FILE:xmlprobe>
                     -DARGS=${joined} -DEXPECT_CODE=${code} -DEXPECT=${expected} -DEXPECT_ERROR=${error_regex}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/xmlprobe_check.cmake)
    set_tests_properties(xmlprobe_${name} PROPERTIES LABELS "tools")
endfunction()

xmlprobe_test(parse 0 ${xmlprobe_data}/sample.parse.txt "" parse ${xmlprobe_data}/sample.xml)
xmlprobe_test(parse_broken 0 ${xmlprobe_data}/broken.parse.txt "" parse ${xmlprobe_data}/broken.xml)
xmlprobe_test(text 0 ${xmlprobe_data}/sample.text.txt "" text ${xmlprobe_data}/sample.xml list item name)
xmlprobe_test(text_missing 0 ${xmlprobe_data}/found0.txt "" text ${xmlprobe_data}/sample.xml list note)
xmlprobe_test(text_ignore_case 0 ${xmlprobe_data}/found1.txt ""
                --ignore-case text ${xmlprobe_data}/sample.xml LIST Item NAME)
xmlprobe_test(unreadable 2 "" "cannot read" parse ${xmlprobe_data}/no_such_file.xml)
xmlprobe_test(usage 1 "" "usage: xmlprobe" frobnicate)
xmlprobe_test(load_utf16 0 ${xmlprobe_data}/utf16le_bom.load.txt "" load ${xmlprobe_data}/utf16le_bom.xml)

# The ANSI code page decides where characters end: 0xD5 takes the '<' after
# it into one character on code page 936, so the end tag is lost there.
if(NOT WIN32)
    xmlprobe_test(acp936 0 "^well_formed 0\nlog <unended_start_tag" "" --acp 936 parse ${xmlprobe_data}/lead_byte.xml)
    xmlprobe_test(acp1252 0 "^well_formed 1\nlog \n" "" --acp 1252 parse ${xmlprobe_data}/lead_byte.xml)
endif()
