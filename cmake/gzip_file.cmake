# cmake -DGZIP=gzip -DIN=x.1 -DOUT=x.1.gz -P gzip_file.cmake compresses a
# file as the packaging rules want it: at the most, with no name or time in
# the header, so that the same file always gives the same bytes.
get_filename_component(folder ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(
  COMMAND ${GZIP} -9nc ${IN}
  OUTPUT_FILE ${OUT}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${IN}")
endif()
