# dsp_library(<name> SOURCES <files...> LIBS <deps...>)
# One static library per source folder. The files are listed, so a file left
# behind by a checkout or an editor never lands in the build unseen.
function(dsp_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# Limits for a test program and for one of its test functions (QtTest's
# watchdog, which prints the stack of one that hangs). On a loaded machine
# the end-to-end programs, mostly CPU under the sanitizers, take ten times
# what they take on a quiet one.
set(DSP_TEST_TIMEOUT_S 1200)
set(DSP_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DSP_HID_BACKEND=simulated;QTEST_FUNCTION_TIMEOUT=900000")

# dsp_tests(LIBS <deps...>)
# Every test_*.cpp in the calling folder becomes one QtTest executable under ctest.
function(dsp_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  # The folder's support files are compiled once, not once per test program.
  set(support_lib "")
  set(support_sources ${support})
  list(FILTER support_sources INCLUDE REGEX "\\.cpp$")
  if(support_sources)
    set(support_lib ${prefix}_support)
    add_library(${support_lib} STATIC ${support})
    target_link_libraries(${support_lib} PUBLIC Qt5::Test ${ARG_LIBS})
  endif()
  foreach(test IN LISTS tests)
    get_filename_component(base ${test} NAME_WE)
    set(target ${prefix}_${base})
    add_executable(${target} ${test} ${PROJECT_SOURCE_DIR}/tests/support/SimulatedByEnvironment.cpp)
    target_link_libraries(${target} PRIVATE ${support_lib} Qt5::Test ${ARG_LIBS} dsp_simulator)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "${DSP_TEST_ENVIRONMENT}"
      TIMEOUT ${DSP_TEST_TIMEOUT_S})
  endforeach()
endfunction()

# dsp_scaled_test(<test program> <test function>...)
# Runs those functions of a test program again on screens at 1.5x and 2x,
# and at the factors the program fits itself to where the desktop's would
# not fit (1366x768 at 125 % with a 40 px panel and without, 1920x1080 at
# 150 % with a 48 px panel: 728, 768 and 1032 pixels for the design's 700
# points), where every text must still show whole and every picture at the
# screen's pixels. Each entry is name=factor; SCALES <entries...> runs the
# functions at those factors in place of these.
set(DSP_TEST_SCALES 1.04=1.04 1.097=1.0971428571428572 1.474=1.4742857142857143 1.5=1.5 2=2)
function(dsp_scaled_test target)
  cmake_parse_arguments(ARG "" "" "SCALES" ${ARGN})
  set(scales ${DSP_TEST_SCALES})
  if(ARG_SCALES)
    set(scales ${ARG_SCALES})
  endif()
  foreach(entry IN LISTS scales)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 scale)
    add_test(NAME ${target}@${name}x COMMAND ${target} ${ARG_UNPARSED_ARGUMENTS})
    set_tests_properties(${target}@${name}x PROPERTIES
      ENVIRONMENT "${DSP_TEST_ENVIRONMENT};QT_SCALE_FACTOR=${scale}"
      TIMEOUT ${DSP_TEST_TIMEOUT_S})
  endforeach()
endfunction()
