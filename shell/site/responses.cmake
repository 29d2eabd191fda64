# Writes site/responses.h from responses.json, the one table of the site's content types and content
# security policy, which the loopback test server reads as it is. Included from shell/CMakeLists.txt.
set(DW_RESPONSES_JSON "${CMAKE_CURRENT_SOURCE_DIR}/site/responses.json")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${DW_RESPONSES_JSON}")
file(READ "${DW_RESPONSES_JSON}" dw_responses)

# A value as a C++ string literal; the table holds plain header text, so quotes and backslashes are refused.
function(dw_literal value out)
  if(value MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${DW_RESPONSES_JSON}: ${value} holds a quote or a backslash")
  endif()
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

set(DW_POLICY_ROWS "")
string(JSON count LENGTH "${dw_responses}" policy)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON directive GET "${dw_responses}" policy ${i})
  dw_literal("${directive}" directive)
  string(APPEND DW_POLICY_ROWS "    ${directive},\n")
endforeach()
set(DW_POLICY_COUNT ${count})

set(DW_TYPE_ROWS "")
string(JSON count LENGTH "${dw_responses}" types)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON ending MEMBER "${dw_responses}" types ${i})
  string(JSON type GET "${dw_responses}" types "${ending}")
  dw_literal("${ending}" ending)
  dw_literal("${type}" type)
  string(APPEND DW_TYPE_ROWS "    {${ending}, ${type}},\n")
endforeach()
set(DW_TYPE_COUNT ${count})

string(JSON other GET "${dw_responses}" otherType)
dw_literal("${other}" DW_OTHER_TYPE)

configure_file("${CMAKE_CURRENT_SOURCE_DIR}/site/responses.h.in"
               "${CMAKE_CURRENT_BINARY_DIR}/generated/site/responses.h" @ONLY)
