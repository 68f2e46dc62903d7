# The man page's include file for help2man: what --help does not say (the
# synopsis, the files) from TEMPLATE, and the examples taken from the READMEs,
# so that the man page's commands are the ones the READMEs give and test.
#   cmake -DTEMPLATE=... -DREADME=... -DSAMPLES_README=... -DOUT=...
#         -DSAMPLES_DIR=... -DWEB_DIR=... -DDOC_DIR=... -P man_include.cmake

cmake_minimum_required(VERSION 3.20)

# The lines of FILE as a list, each backslash, semicolon and square bracket
# in them held as @BS@, @SC@, @LB@ and @RB@ until roff_example writes them
# out (a bracket left open, as in "[0, 256)", would join the lines after it).
function(read_lines file result)
  file(READ ${file} text)
  string(REPLACE "\\" "@BS@" text "${text}")
  string(REPLACE ";" "@SC@" text "${text}")
  string(REPLACE "[" "@LB@" text "${text}")
  string(REPLACE "]" "@RB@" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# The indented block (4 spaces) that follows the first line of FILE starting
# with LEAD.
function(indented_block file lead result)
  read_lines(${file} lines)
  set(found FALSE)
  set(block "")
  foreach(line IN LISTS lines)
    if(NOT found)
      string(FIND "${line}" "${lead}" at)
      if(at EQUAL 0)
        set(found TRUE)
      endif()
    elseif(line MATCHES "^    (.*)$")
      list(APPEND block "${CMAKE_MATCH_1}")
    elseif(block)
      break()
    endif()
  endforeach()
  if(NOT block)
    message(FATAL_ERROR "${file}: no indented command after a line starting \"${lead}\"")
  endif()
  set(${result} "${block}" PARENT_SCOPE)
endfunction()

# Lines as a roff example: backslashes and minus signs as themselves.
function(roff_example lines result)
  set(text ".PP\n.RS\n.nf\n")
  foreach(line IN LISTS lines)
    string(REPLACE "-" "\\-" line "${line}")
    string(REPLACE "@BS@" "\\e" line "${line}")
    string(REPLACE "@SC@" ";" line "${line}")
    string(REPLACE "@LB@" "[" line "${line}")
    string(REPLACE "@RB@" "]" line "${line}")
    string(APPEND text "\\&${line}\n")
  endforeach()
  string(APPEND text ".fi\n.RE\n")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${TEMPLATE} include)
string(CONFIGURE "${include}" include @ONLY)

read_lines(${README} readme)
list(FILTER readme INCLUDE REGEX "^    printf .*QUILVEN_VIDEO=none.*build/quilven samples/")
if(NOT readme)
  message(FATAL_ERROR "${README}: no scripted run (printf ... | QUILVEN_VIDEO=none ... build/quilven samples/...)")
endif()
list(GET readme 0 scripted)
string(STRIP "${scripted}" scripted)
string(REPLACE "build/quilven samples/" "quilven ${SAMPLES_DIR}/" scripted "${scripted}")
roff_example("${scripted}" scripted)

indented_block(${SAMPLES_README} "With Pillow" pillow)
roff_example("${pillow}" pillow)
indented_block(${SAMPLES_README} "With ImageMagick" magick)
roff_example("${magick}" magick)

string(APPEND include "[EXAMPLES]
A scripted run without a window: keys Z, Z and ESC from standard input, the
last graphics screen saved as shot.png, the closing text on standard output.
${scripted}.PP
An 8\\-bit BMP of any picture (256 \\(mu 256, at most 256 colours, no
dithering) with Pillow (Debian's python3\\-pil):
${pillow}.PP
The same with ImageMagick 6, whose plain conversion of a picture of 16 colours
or fewer would write a 4\\-bit file:
${magick}")
file(WRITE ${OUT} "${include}")
