# Installs the build tree into a fresh prefix, as `cmake --install` does for
# a user, and checks that the program, its menu entry, its icon and the udev
# rule land where a Linux desktop looks for them.
# Run as: cmake -DBUILD_DIR=<build tree> -DPREFIX=<empty folder> -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

set(rules lib/udev/rules.d/70-dsp-tuner.rules)
set(desktop share/applications/dsp-tuner.desktop)
set(icon share/icons/hicolor/256x256/apps/dsp-tuner.png)
foreach(f bin/dsp-tuner ${desktop} ${icon} ${rules})
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The seat's tag is acted on in 73-seat-late.rules: the rule must come before it.
get_filename_component(rules_name "${rules}" NAME)
string(COMPARE LESS "${rules_name}" "73-seat-late.rules" sorts_before)
if(NOT sorts_before)
  message(FATAL_ERROR "${rules_name} does not sort before 73-seat-late.rules")
endif()
file(STRINGS "${PREFIX}/${rules}" rule_lines REGEX "^[^#]")
foreach(part [[SUBSYSTEM=="hidraw"]] [[ATTRS{idVendor}=="8888"]] [[ATTRS{idProduct}=="1234"]] [[TAG+="uaccess"]])
  string(FIND "${rule_lines}" "${part}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the udev rule lacks ${part}: ${rule_lines}")
  endif()
endforeach()

# A PNG of 256 x 256 (the width and height words of its header chunk).
file(READ "${PREFIX}/${icon}" header LIMIT 24 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452" OR NOT header MATCHES "0000010000000100$")
  message(FATAL_ERROR "the icon is not a 256 x 256 PNG: ${header}")
endif()

file(STRINGS "${PREFIX}/${desktop}" entry)
foreach(key "Exec=dsp-tuner" "Icon=dsp-tuner")
  list(FIND entry "${key}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks ${key}")
  endif()
endforeach()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/${desktop}" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR out MATCHES "error")
    message(FATAL_ERROR "desktop-file-validate:\n${out}")
  endif()
endif()
message(STATUS "installed: bin/dsp-tuner, ${desktop}, ${icon}, ${rules}")
