# orvex_module(<name> [DEPS <targets...>] [TEST_DEPS <targets...>])
#
# One static library per source folder: every *.cc of the folder except
# *_test.cc and *_bench.cc. The *_test.cc files form one GoogleTest binary,
# <name>_tests, registered with ctest; the *_bench.cc files one Google
# Benchmark binary, <name>_bench (built, not run by ctest).
include(GoogleTest)

function(orvex_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  set(lib_sources "")
  set(test_sources "")
  set(bench_sources "")
  foreach(f IN LISTS all_sources)
    if(f MATCHES "_test\\.cc$")
      list(APPEND test_sources ${f})
    elseif(f MATCHES "/main\\.cc$")
      # the program's entry; the folder's CMakeLists.txt builds it
    elseif(f MATCHES "_bench\\.cc$")
      list(APPEND bench_sources ${f})
    else()
      list(APPEND lib_sources ${f})
    endif()
  endforeach()
  if(NOT lib_sources)
    # A folder that has only headers so far still gives a linkable target.
    set(lib_sources ${PROJECT_SOURCE_DIR}/cmake/empty.cc)
  endif()
  add_library(orvex_${name} STATIC ${lib_sources})
  target_include_directories(orvex_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${ORVEX_GENERATED_DIR})
  target_link_libraries(orvex_${name} PUBLIC ${M_DEPS})
  if(test_sources)
    add_executable(${name}_tests ${test_sources} ${PROJECT_SOURCE_DIR}/cmake/test_main.cc ${ORVEX_SANITIZER_SOURCES})
    target_compile_definitions(${name}_tests PRIVATE ORVEX_SOURCE_DIR_DEFAULT="${PROJECT_SOURCE_DIR}"
                               ORVEX_BUILD_DIR_DEFAULT="${PROJECT_BINARY_DIR}")
    target_link_libraries(${name}_tests PRIVATE orvex_${name} ${M_TEST_DEPS} GTest::gmock GTest::gtest)
    # Suites named *OnServer run against moto's server: label moto, so that a
    # machine without moto runs the others (tools/run-tests.sh). Each test
    # keeps its files in the temporary folder of the run (test-tmp.check).
    set(test_properties ENVIRONMENT "ORVEX_TEST_PYTHON=${ORVEX_TEST_PYTHON_EXECUTABLE}"
        ENVIRONMENT_MODIFICATION "TMPDIR=set:${ORVEX_TEST_TMPDIR}" FIXTURES_REQUIRED test_tmp)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "-*OnServer.*"
                         PROPERTIES ${test_properties})
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "*OnServer.*"
                         PROPERTIES ${test_properties} LABELS moto)
  endif()
  if(bench_sources AND TARGET benchmark::benchmark)
    add_executable(${name}_bench ${bench_sources})
    target_link_libraries(${name}_bench PRIVATE orvex_${name} ${M_TEST_DEPS} benchmark::benchmark_main)
  endif()
endfunction()
