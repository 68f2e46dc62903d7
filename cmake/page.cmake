# The browser build: build/web/ holds index.html, the page's scripts, the
# program as quilven.js and quilven.wasm, the bundled samples in
# quilven.data, which the page mounts at /samples, and the recordings'
# worker (gif_worker.js, gif_encoder.js and gif_encoder.wasm, below).
#
# The loop yields from the keyboard poll through Asyncify, which lets the
# program's C++ stack unwind to the browser and wind back; ASYNCIFY_IMPORTS
# names the only functions that yield (the page's turn, and the browser's
# decoding of a picture), so only their callers are instrumented.
set(PAGE_DIR ${PROJECT_BINARY_DIR}/web)
set_target_properties(quilven PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PAGE_DIR})
target_link_options(quilven PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[yield_to_page,decode_in_page]
  -sMODULARIZE -sEXPORT_NAME=createQuilven
  -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain,UTF8ToString]
  -sENVIRONMENT=web
  --pre-js ${PROJECT_SOURCE_DIR}/web/module.js
  --preload-file ${PROJECT_SOURCE_DIR}/samples@/samples)
set_property(TARGET quilven APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/module.js)
file(GLOB SAMPLE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/*)
set_property(TARGET quilven APPEND PROPERTY LINK_DEPENDS ${SAMPLE_FILES})

foreach(file index.html page.js page.css favicon.svg record.js gif_worker.js)
  configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${PAGE_DIR}/${file} COPYONLY)
endforeach()

# The page's recordings: GIFs made by the native build's encoder (host/gif/)
# and giflib, in a module of their own, gif_encoder.js and .wasm, which a web
# worker runs (web/gif_worker.js) so that encoding never takes the page's
# thread. giflib is built from the C sources of Debian's source package
# (make web unpacks it: tools/debian_source.sh), only its encoder's files.
include(${PROJECT_SOURCE_DIR}/cmake/debian_source_library.cmake)
enable_language(C)
debian_source_library(page_giflib QUILVEN_GIFLIB_SOURCE giflib
                      egif_lib.c gif_hash.c gifalloc.c gif_err.c openbsd-reallocarray.c)
set_source_files_properties(${page_giflib_FILES} PROPERTIES COMPILE_OPTIONS "-w") # the library's own code, as Debian builds it
file(GLOB GIF_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/host/gif/*.cpp)
add_executable(gif_encoder ${PROJECT_SOURCE_DIR}/src/platform/host/page_worker/gif_worker.cpp ${GIF_SOURCES})
target_include_directories(gif_encoder PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(gif_encoder PRIVATE page_giflib)
set_target_properties(gif_encoder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PAGE_DIR})
target_link_options(gif_encoder PRIVATE
  -sMODULARIZE -sEXPORT_NAME=createGifEncoder -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH
  -sEXPORTED_RUNTIME_METHODS=[UTF8ToString])
add_dependencies(quilven gif_encoder)
