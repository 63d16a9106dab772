cmake_minimum_required(VERSION 3.25)
# Builds one probe target of the floor tests. EXPECT=refused: the build must
# fail, and for the reason tried, HEADER not being found (not some other
# error that would pass as well); EXPECT=compiled: the build must succeed.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REPLACE "." "\\." header_pattern "${HEADER}")
# The wording of gcc, then of clang.
set(missing "${header_pattern}: No such file or directory|'${header_pattern}' file not found")
if(EXPECT STREQUAL "refused")
  if(status EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" compiles from ${FLOOR}, a floor beneath it")
  endif()
  if(NOT output MATCHES "${missing}")
    message(FATAL_ERROR "the probe of \"${HEADER}\" fails, but not for a missing header:\n${output}")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "\"${HEADER}\" does not compile from ${FLOOR}, a floor at or above it:\n${output}")
endif()
