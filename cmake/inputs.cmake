# What the build reads from the machine besides the compiler. Each input is
# checked here, at configuration, so a missing one stops the build at once
# with one line naming the Debian package that provides it, instead of deep
# inside the build. scripts/deps.sh installs every package named here.

# vv_missing(<what> <package>): stops configuration, naming the package. The
# leading blank keeps CMake from wrapping the message: it stays one line.
function(vv_missing what package)
  message(FATAL_ERROR " ${what} is missing: install the Debian package ${package} (scripts/deps.sh installs them all)")
endfunction()

# vv_require_file(<path> <package>)
function(vv_require_file path package)
  if(NOT EXISTS "${path}")
    vv_missing("${path}" ${package})
  endif()
endfunction()

# vv_require_program(<var> <name> <package>): finds a program into <var>.
function(vv_require_program var name package)
  find_program(${var} ${name})
  if(NOT ${var})
    vv_missing("The program ${name}" ${package})
  endif()
endfunction()

# The built-in bitmap fonts are rendered from this face.
set(VV_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder with the DejaVu TrueType files")
vv_require_file(${VV_FONT_DIR}/DejaVuSansCondensed-Bold.ttf fonts-dejavu-extra)

find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  vv_missing("pkg-config" pkg-config)
endif()
pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2)
if(NOT SDL2_FOUND)
  vv_missing("The SDL2 library (pkg-config module sdl2)" libsdl2-dev)
endif()
find_package(PNG QUIET)
if(NOT PNG_FOUND)
  vv_missing("The PNG library" libpng-dev)
endif()
find_package(Freetype QUIET)
if(NOT FREETYPE_FOUND)
  vv_missing("The FreeType library" libfreetype-dev)
endif()
find_package(Threads REQUIRED)

if(CMAKE_READELF)
  set(VV_READELF ${CMAKE_READELF} CACHE FILEPATH "readelf for vmapgen")
else()
  vv_require_program(VV_READELF readelf binutils)
endif()

if(VV_TESTS)
  find_package(GTest QUIET)
  if(NOT TARGET GTest::gtest)
    vv_missing("GoogleTest" libgtest-dev)
  endif()
  if(NOT TARGET GTest::gmock)
    vv_missing("GoogleMock" libgmock-dev)
  endif()
endif()

if(VV_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    vv_missing("Google Benchmark" libbenchmark-dev)
  endif()
endif()

# The demo's speech is recorded from its texts; without the speaker the demo
# would silently get other sounds than on every other machine.
if(VV_DEMO AND (NOT DEFINED VV_DEMO_SPEECH OR VV_DEMO_SPEECH))
  vv_require_program(VV_ESPEAK espeak-ng "espeak-ng (or configure with -DVV_DEMO_SPEECH=OFF)")
endif()

# The fuzz build needs clang and its libFuzzer and sanitizer runtimes.
if(VV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    vv_missing("clang (the fuzz build compiles with clang++)" clang)
  endif()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer,address,undefined)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer,address,undefined)
  check_cxx_source_compiles(
    "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
    VV_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT VV_HAVE_LIBFUZZER)
    vv_missing("clang's libFuzzer runtime" libclang-rt-dev)
  endif()
endif()
