# Helpers that keep each subsystem's CMakeLists.txt to a line or two.

# vv_library(<name> [DEPS lib...]): every .cpp in the calling folder becomes
# the static library vv_<name>. Headers are included as "sub/file.h".
function(vv_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_src)
    add_library(vv_${name} STATIC ${_src})
    target_include_directories(vv_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(vv_${name} PUBLIC ${A_DEPS} Threads::Threads)
    # Coverage feedback for the fuzz targets reaches into the engine's code
    # only when the libraries are instrumented too.
    if(VV_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(vv_${name} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    endif()
  else()
    # Nothing built here yet: an interface target keeps dependents linking.
    add_library(vv_${name} INTERFACE)
    target_include_directories(vv_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(vv_${name} INTERFACE ${A_DEPS} Threads::Threads)
  endif()
endfunction()

# vv_test(<name> [LIBS lib...]): every .cpp in the calling folder becomes the
# GoogleTest program test_<name>, registered with ctest.
function(vv_test name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${name} ${_src})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    VV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Instrumented builds (the sanitize preset, or sanitizer flags given by
  # hand, as the thread checker's build does) run several times slower.
  if(VV_SANITIZE OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    set(_timeout 1200)
  else()
    set(_timeout 300)
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT ${_timeout})
endfunction()

# vv_bench(<name> [LIBS lib...]): every .cpp in the calling folder becomes the
# Google Benchmark program bench_<name>. Benchmarks are run by hand, never by ctest.
function(vv_bench name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(bench_${name} ${_src})
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(bench_${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# vv_fuzz(<name> SOURCES file... [LIBS lib...]): a libFuzzer target fuzz_<name>.
# With VV_FUZZ and clang it is a real fuzzer; otherwise the same entry point is
# linked with a driver that runs given files, or a fixed set of pseudo-random
# inputs, so ctest keeps every fuzz target compiling and crash-free.
function(vv_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${A_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_targets fuzz_${name})
  if(VV_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_sources(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(VV_TESTS)
      add_test(NAME fuzz_smoke_${name} COMMAND fuzz_${name})
      if(VV_SANITIZE OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
        # A tenth of the inputs: the whole-frame targets take seconds per input there.
        set_tests_properties(fuzz_smoke_${name} PROPERTIES TIMEOUT 1200 ENVIRONMENT VV_FUZZ_SMOKE_INPUTS=300)
      else()
        set_tests_properties(fuzz_smoke_${name} PROPERTIES TIMEOUT 300)
      endif()
    endif()
  endif()
endfunction()
