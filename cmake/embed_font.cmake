# The text screen's font as a C++ array, made at build time from a gzipped
# PSF font. Run as: cmake -DFONT=<file.psf.gz> -DOUT=<file.cpp> -P embed_font.cmake
get_filename_component(folder ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND gzip -dc ${FONT} OUTPUT_FILE ${OUT}.psf RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${FONT}")
endif()
file(READ ${OUT}.psf hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT}
     "// Made at build time from ${FONT} by cmake/embed_font.cmake.\n"
     "#include <cstddef>\n#include <cstdint>\n"
     "extern const uint8_t CONSOLE_FONT_PSF[] = {${bytes}};\n"
     "extern const size_t CONSOLE_FONT_PSF_SIZE = sizeof CONSOLE_FONT_PSF;\n")
