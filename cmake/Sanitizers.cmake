# A sanitizer build: ORVEX_SANITIZE=address builds everything with the
# address and undefined-behaviour sanitizers, ORVEX_SANITIZE=thread with the
# thread sanitizer (the two cannot share one build). The sanitizers refuse a
# static link and need their runtime's own start, so such a build links the
# libraries shared and the program position-independent, without the
# start-up layout (cmake/Dependencies.cmake); it is for finding faults, not
# for measuring a start.
set(ORVEX_SANITIZE "" CACHE STRING "Sanitizers of the build: empty (none), address (with undefined behaviour) or thread")
set_property(CACHE ORVEX_SANITIZE PROPERTY STRINGS "" address thread)

set(ORVEX_SANITIZER_SOURCES "")
if(ORVEX_SANITIZE STREQUAL "")
  return()
elseif(ORVEX_SANITIZE STREQUAL "address")
  set(_orvex_sanitize -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(ORVEX_SANITIZE STREQUAL "thread")
  set(_orvex_sanitize -fsanitize=thread)
else()
  message(FATAL_ERROR "ORVEX_SANITIZE is \"${ORVEX_SANITIZE}\": use address, thread or nothing")
endif()
message(STATUS "Sanitizer build: ${ORVEX_SANITIZE}")
# -O1: the sanitizers' own advice, and far quicker to compile than -O3 with
# their checks; -g1: line numbers in the reports.
add_compile_options(${_orvex_sanitize} -fno-omit-frame-pointer -O1 -g1)
# GCC 12 at -O1 warns -Wmaybe-uninitialized inside libstdc++'s std::regex
# (the move of an _NFA state), a false alarm, in every file that compiles a
# pattern; the release build keeps the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-maybe-uninitialized)
endif()
add_link_options(${_orvex_sanitize})
# Normal variables: the options of cmake/Dependencies.cmake keep these.
set(ORVEX_STATIC_DEPS OFF)
set(ORVEX_FAST_START_LINK OFF)

# Every program of the build (the tool, the test binaries) carries the
# runtimes' defaults: a report ends the run at once with an exit code of
# its own, and known reports from the system's libraries are suppressed
# from tools/sanitizer/. Options in the environment still override them.
set(ORVEX_SANITIZER_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tools/sanitizer)
set(ORVEX_SANITIZER_SOURCES ${PROJECT_BINARY_DIR}/generated/sanitizer_options.cc)
configure_file(${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cc.in ${ORVEX_SANITIZER_SOURCES} @ONLY)
