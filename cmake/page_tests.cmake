# The kernels' suites built for node in the page build, so that the page's
# kernels are checked in the WebAssembly they run as, with its compiler and
# its maths library: the simd128 paths against the plain ones, and the plain
# ones against the slow references and worked examples. GoogleTest is built from Debian's sources
# (libgtest-dev); the programs land in page-tests/, which make web-tests
# copies beside the native build for its CTest entries (tests/CMakeLists.txt).
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own sources are not this project's to keep free of warnings.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)

add_library(page_test_support STATIC
  tests/support/captured_stdout.cpp tests/support/filter_frames.cpp tests/support/guarded_buffers.cpp tests/support/kernel_path_params.cpp
  tests/support/reference_filters.cpp tests/support/reference_views.cpp)
target_include_directories(page_test_support PUBLIC tests/support)
target_link_libraries(page_test_support PUBLIC quilven_program gtest)

set(PAGE_TEST_DIR ${PROJECT_BINARY_DIR}/page-tests)
set(PAGE_KERNEL_SUITES rotate_scale_paths_test filter_paths_test nearest_color_test transform_test filters_test
    blend_matrix_test)
add_custom_target(page_tests)
foreach(name ${PAGE_KERNEL_SUITES})
  add_executable(page_${name} EXCLUDE_FROM_ALL tests/${name}.cpp)
  target_link_libraries(page_${name} PRIVATE page_test_support gtest_main)
  # Node's fetch does not read files: the module is compiled synchronously.
  target_link_options(page_${name} PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME
                      -sWASM_ASYNC_COMPILATION=0)
  set_target_properties(page_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PAGE_TEST_DIR} OUTPUT_NAME ${name})
  add_dependencies(page_tests page_${name})
endforeach()
