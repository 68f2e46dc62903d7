# The browser build: build/web/ holds index.html, the page's script, the
# program as quilven.js and quilven.wasm, and the bundled samples in
# quilven.data, which the page mounts at /samples.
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

foreach(file index.html page.js page.css favicon.svg)
  configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${PAGE_DIR}/${file} COPYONLY)
endforeach()
