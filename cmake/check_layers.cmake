# Which way the includes go. Run as: cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
#
# - The program's folders include one another (the driver, on top, is
#   included by none; common/ includes only itself), the services of the emulated
#   PC (platform/services/) and the C++ standard library; nothing of the
#   host. A compiler stops <SDL.h> and <png.h> (cmake/above_platform); this
#   check also stops system headers such as <termios.h> or <sys/stat.h>,
#   which no include path can hide.
# - platform/machine/ is the ground floor: it includes only itself.
# - platform/services/ includes the machine, itself, and of the host only the
#   PC's face (host/pc.h), the settings table (host/settings.h), the table
#   of keys (host/key_table.h), the console's way of showing outside text
#   (host/visible_text.h) and what an overlay over a frame is
#   (host/frame_overlay.h).
# - platform/host/ and its rooms include the machine and the host; the
#   services, which call the host, are above them.
# - A display's room (host/window/, host/terminal/, host/page/) includes no
#   other display's room.
# - The GIF encoder (host/gif/) and the page's worker built of it
#   (host/page_worker/) include only the machine and the encoder.
set(faults 0)

# Every quoted include of the files in folder that does not match allowed,
# and (when angled_allowed is given) every angled one that does not match it.
function(check_folder folder allowed angled_allowed why)
  file(GLOB files ${SOURCE_DIR}/src/${folder}/*.cpp ${SOURCE_DIR}/src/${folder}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(line MATCHES "\"([^\"]+)\"")
        set(name ${CMAKE_MATCH_1})
        set(pattern "${allowed}")
      elseif(line MATCHES "<([^>]+)>")
        set(name ${CMAKE_MATCH_1})
        set(pattern "${angled_allowed}")
      else()
        set(name "${line}")
        set(pattern "^$")
      endif()
      if(NOT pattern STREQUAL "" AND NOT name MATCHES "${pattern}")
        file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
        message("${where}: includes ${name}, which ${why}")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

# Standard headers have no extension; the x86 intrinsics and WebAssembly's
# SIMD intrinsics are the exceptions.
set(standard "^[a-z_0-9]+$|^[a-z0-9]*intrin\\.h$|^wasm_simd128\\.h$")
check_folder(driver "^(common|image|transform|filters|display|driver)/|^platform/services/" "${standard}"
             "the program may not")
foreach(folder image transform filters display)
  check_folder(${folder} "^(common|image|transform|filters|display)/|^platform/services/" "${standard}"
               "a part below the driver may not")
endforeach()
check_folder(common "^common/|^platform/services/" "${standard}" "the shared data may not")
check_folder(platform/machine "^platform/machine/" "" "the machine, the ground floor, may not")
check_folder(platform/services "^platform/(machine|services)/|^platform/host/(pc|settings|key_table|visible_text|frame_overlay)\\.h$" ""
             "a service may not (the host only through host/pc.h, settings.h, key_table.h, visible_text.h and frame_overlay.h)")
foreach(room host host/keys host/native host/screenshot host/stdin host/record)
  check_folder(platform/${room} "^platform/(machine|host)/" "" "the host may not (the services are above it)")
endforeach()
set(displays window terminal page)
foreach(display ${displays})
  check_folder(platform/host/${display} "^platform/(machine/|host/([a-z_]+\\.h|(keys|stdin|screenshot|record|${display})/))" ""
               "a display's room may not (the services, or another display's room)")
endforeach()

# The GIF encoder, which the page's recording worker is built of alone (with
# its entry, host/page_worker/): the machine's constants and itself only.
foreach(room host/gif host/page_worker)
  check_folder(platform/${room} "^platform/(machine/|host/gif/)" ""
               "the GIF encoder may not (the page's worker is built of it alone)")
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layers")
endif()
