# cmake -DGROFF=groff -DPAGE=x.1 -DOUT=x.txt -P render_manual.cmake
# writes the man page as plain text (no bold, underline or overstrike) with
# CR LF line ends, for Windows, where there is no man. The register W is 1
# here alone: the page's ".ie \n[W]" blocks then give Windows' words and
# commands (fc /b, notepad, Ctrl+C), and examples that run as pasted into
# cmd, where the Linux page has Unix ones.
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-cbou -rW1 ${PAGE}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE warnings
  RESULT_VARIABLE failed)
if(failed OR warnings)
  message(FATAL_ERROR "groff could not render ${PAGE}: ${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
