# cmake -DGROFF=groff -DPAGE=x.1 -DOUT=x.txt -P render_manual.cmake
# writes the man page as plain text (no bold, underline or overstrike) with
# CR LF line ends, for Windows, where there is no man. A comment line
# '.\" Windows: TEXT' in the page stands for the line after it there: the
# examples use Windows commands (fc /b, notepad) where the Linux page has
# Unix ones.
file(READ ${PAGE} page)
string(REGEX REPLACE "\\.\\\\\" Windows: ([^\n]*)\n[^\n]*\n" "\\1\n" page "${page}")
set(windows_page ${OUT}.1)
file(WRITE ${windows_page} "${page}")
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-cbou ${windows_page}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE warnings
  RESULT_VARIABLE failed)
file(REMOVE ${windows_page})
if(failed OR warnings)
  message(FATAL_ERROR "groff could not render ${PAGE}: ${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
