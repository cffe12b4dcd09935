# SPDX-License-Identifier: MIT
# Debian's build flags, hardening and all, as a package of the distribution
# is built with: dpkg-buildflags with every hardening feature on. They come
# before the build type's own flags, so the build type's optimisation wins.
# A build with the sanitizers or for fuzzing keeps its own flags, and so does
# a Debug build, whose -O0 leaves _FORTIFY_SOURCE nothing to check (glibc
# warns of it in every file).
find_program(TAVOLUX_DPKG_BUILDFLAGS dpkg-buildflags)
set(use_flags OFF)
if(TAVOLUX_DPKG_BUILDFLAGS AND NOT TAVOLUX_SANITIZE AND NOT TAVOLUX_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(use_flags ON)
endif()
option(TAVOLUX_DEBIAN_BUILD_FLAGS "Build with Debian's build flags (dpkg-buildflags, hardening=+all)"
  ${use_flags})

function(tavolux_debian_build_flag name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${TAVOLUX_DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

if(TAVOLUX_DEBIAN_BUILD_FLAGS)
  if(NOT TAVOLUX_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "TAVOLUX_DEBIAN_BUILD_FLAGS needs dpkg-buildflags (package dpkg-dev)")
  endif()
  tavolux_debian_build_flag(CPPFLAGS cppflags)
  tavolux_debian_build_flag(CFLAGS cflags)
  tavolux_debian_build_flag(CXXFLAGS cxxflags)
  tavolux_debian_build_flag(LDFLAGS ldflags)
  # CMake has no preprocessor flags of their own: they go with each
  # language's.
  string(PREPEND CMAKE_C_FLAGS "${cppflags} ${cflags} ")
  string(PREPEND CMAKE_CXX_FLAGS "${cppflags} ${cxxflags} ")
  foreach(kind EXE SHARED MODULE)
    string(PREPEND CMAKE_${kind}_LINKER_FLAGS "${ldflags} ")
  endforeach()
endif()
