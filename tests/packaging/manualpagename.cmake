# The NAME line of corvane-cli's manual page, in UTF-8 as the rest of the page.
#   cmake -DPAGE=<corvane-cli.1> -P manualpagename.cmake
if(NOT EXISTS "${PAGE}")
  message(FATAL_ERROR "${PAGE} was not made (build the target corvane-install-files)")
endif()
file(READ "${PAGE}" page)
if(NOT page MATCHES "\n\\.SH NAME\n([^\n]*)\n")
  message(FATAL_ERROR "${PAGE} has no NAME section")
endif()
set(name "${CMAKE_MATCH_1}")
set(expected "corvane-cli \\- 电力线测量数据的命令行处理")
if(NOT name STREQUAL expected)
  message(FATAL_ERROR "NAME line of ${PAGE}:\n  ${name}\nexpected:\n  ${expected}")
endif()
