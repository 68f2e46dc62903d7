# The program's folders include one another, the services of the emulated PC
# (platform/services/) and the C++ standard library; nothing of the host.
# A compiler stops <SDL.h> and <png.h> (cmake/above_platform); this check
# also stops system headers such as <termios.h> or <sys/stat.h>, which no
# include path can hide. Run as: cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
set(program_folders common image transform filters display driver)
set(allowed_quoted "^(common|image|transform|filters|display|driver)/|^platform/services/")
# Standard headers have no extension; the x86 intrinsics and WebAssembly's
# SIMD intrinsics are the exceptions.
set(allowed_angled "^[a-z_0-9]+$|^[a-z0-9]*intrin\\.h$|^wasm_simd128\\.h$")

set(faults 0)
foreach(folder ${program_folders})
  file(GLOB files ${SOURCE_DIR}/src/${folder}/*.cpp ${SOURCE_DIR}/src/${folder}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(line MATCHES "\"([^\"]+)\"")
        set(name ${CMAKE_MATCH_1})
        set(allowed ${allowed_quoted})
      elseif(line MATCHES "<([^>]+)>")
        set(name ${CMAKE_MATCH_1})
        set(allowed ${allowed_angled})
      else()
        set(name "${line}")
        set(allowed "^$")
      endif()
      if(NOT name MATCHES "${allowed}")
        file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
        message("${where}: includes ${name}, which the program may not")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) across the seam")
endif()
