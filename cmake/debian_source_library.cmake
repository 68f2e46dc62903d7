# A static library TARGET of a C library's FILES, from the source package
# of Debian's PACKAGE that make web unpacks (tools/debian_source.sh PACKAGE)
# into the folder the cache path VARIABLE names; the page's build of a
# library Debian does not build for emscripten. Its files' list is left in
# TARGET_FILES, for their compile options. (The caller enables C: CMake
# takes that only outside a function.)
function(debian_source_library target variable package)
  set(${variable} "" CACHE PATH "Debian's ${package} source package, unpacked (make web does it)")
  list(GET ARGN 0 first)
  if(NOT EXISTS "${${variable}}/${first}")
    message(FATAL_ERROR "${package}'s sources are not in ${variable} (\"${${variable}}\"): "
                        "make web unpacks Debian's source package (tools/debian_source.sh ${package})")
  endif()
  set(files ${ARGN})
  list(TRANSFORM files PREPEND ${${variable}}/)
  add_library(${target} STATIC ${files})
  target_include_directories(${target} SYSTEM PUBLIC ${${variable}})
  set(${target}_FILES ${files} PARENT_SCOPE)
endfunction()
