# libimagequant for the page: the C sources of Debian's source package, which
# make web unpacks (tools/debian_source.sh libimagequant), built with the page's
# compiler to take the steps Debian's amd64 library takes, so that a picture
# both builds decode alike gets the same colours in both:
# - its SSE colour difference (the amd64 build's; another order of adding
#   the channels rounds differently), through emscripten's SSE intrinsics;
#   __amd64 only tells the library that SSE is there, as on amd64;
# - glibc's order for what its sorts find equal (src/platform/host/page/sort_as_glibc.c);
# - no OpenMP: one thread, as the native program runs its library;
# - Debian's optimisation flags (the library's configure: -O3, no errno from
#   the maths); no fused multiply-add either way.
include(${PROJECT_SOURCE_DIR}/cmake/debian_source_library.cmake)
enable_language(C)
debian_source_library(imagequant QUILVEN_IMAGEQUANT_SOURCE libimagequant
                      libimagequant.c blur.c kmeans.c mediancut.c mempool.c nearest.c pam.c)
target_sources(imagequant PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/host/page/sort_as_glibc.c)
set_source_files_properties(${imagequant_FILES} PROPERTIES
  COMPILE_OPTIONS "-std=c99;-O3;-fno-math-errno;-funroll-loops;-msse;-w"
  COMPILE_DEFINITIONS "NDEBUG;USE_SSE=1;__amd64=1;qsort=sort_as_glibc")
