# The libraries every run may need, as orvex::<name> targets. With
# ORVEX_STATIC_DEPS (the default) they are linked from their static archives
# where Debian ships one: the program then starts without resolving
# thousands of symbols of shared libraries on every run.
option(ORVEX_STATIC_DEPS "Link OpenSSL, libgcrypt, RE2, pugixml, utf8proc, libuuid and fmt statically" ON)

set(_orvex_libdir ${CMAKE_LIBRARY_ARCHITECTURE})

# orvex_dependency(<name> <shared target> <archive> [<archive deps>...])
function(orvex_dependency name shared archive)
  add_library(orvex::${name} INTERFACE IMPORTED GLOBAL)
  unset(archive_path)
  if(ORVEX_STATIC_DEPS)
    find_file(archive_path NAMES ${archive} PATHS /usr/lib/${_orvex_libdir} /usr/lib NO_DEFAULT_PATH NO_CACHE)
  endif()
  if(archive_path)
    target_link_libraries(orvex::${name} INTERFACE ${archive_path} ${ARGN})
    get_target_property(includes ${shared} INTERFACE_INCLUDE_DIRECTORIES)
    if(includes)
      target_include_directories(orvex::${name} INTERFACE ${includes})
    endif()
  else()
    target_link_libraries(orvex::${name} INTERFACE ${shared})
  endif()
endfunction()

find_package(Threads REQUIRED)
orvex_dependency(crypto OpenSSL::Crypto libcrypto.a dl Threads::Threads)
orvex_dependency(gpgerror PkgConfig::GCRYPT libgpg-error.a)
orvex_dependency(gcrypt PkgConfig::GCRYPT libgcrypt.a orvex::gpgerror)
orvex_dependency(re2 PkgConfig::RE2 libre2.a Threads::Threads)
orvex_dependency(pugixml PkgConfig::PUGIXML libpugixml.a)
orvex_dependency(utf8proc PkgConfig::UTF8PROC libutf8proc.a)
orvex_dependency(uuid PkgConfig::UUID libuuid.a)
add_library(orvex::fmt INTERFACE IMPORTED GLOBAL)
if(ORVEX_STATIC_DEPS AND TARGET fmt::fmt-header-only)
  target_link_libraries(orvex::fmt INTERFACE fmt::fmt-header-only)
else()
  target_link_libraries(orvex::fmt INTERFACE fmt::fmt)
endif()

# yaml-cpp (the kubeconfig of the cluster commands): from its archive, so a
# run that never reads a kubeconfig resolves none of its symbols.
pkg_check_modules(YAMLCPP REQUIRED IMPORTED_TARGET yaml-cpp)
orvex_dependency(yamlcpp PkgConfig::YAMLCPP libyaml-cpp.a)

# How the program itself is linked: every run starts the whole binary, so its
# link decides much of what a start costs.
#   -static-libstdc++ -static-libgcc: the C++ runtime from its archives, so a
#     run maps only libc and libm beside the program;
#   -no-pie: a position-dependent program needs none of the ~30,000 relative
#     relocations of a PIE; applying them at each start cost about 0.7 ms and
#     ~130 page faults (every page of the tables of pointers written anew).
#     The libraries, heap, stack and mappings stay randomised;
#   --gc-sections: drops input sections nothing refers to (about 0.9 MB);
#   -ffunction-sections -fdata-sections: each function and data object of our
#     own code in a section of its own, so that --gc-sections drops them one
#     by one (about 2.6 MB of code) and the linker can place them at will;
#   lld with --symbol-ordering-file=tools/startup-order.txt: the functions and
#     data a start and a warm API call touch (listed by
#     tools/startup-order.py) placed first, side by side: a start faults in
#     ~20 windows of code instead of ~75 scattered over the whole .text, and
#     fewer pages of .bss and .rodata (about 70 fewer page faults a run); a
#     call keeps about 4 MiB less of the program's code resident, which a
#     large answer's peak memory counts. A name that no longer exists is
#     skipped, so a stale list costs only speed. Without ld.lld the default
#     linker links the same program unordered (lld unordered starts slower).
option(ORVEX_FAST_START_LINK "Link the program without PIE, with unused sections dropped and the start-up path laid out together" ON)
set(ORVEX_PROGRAM_LINK_OPTIONS "")
if(ORVEX_STATIC_DEPS)
  list(APPEND ORVEX_PROGRAM_LINK_OPTIONS -static-libstdc++ -static-libgcc)
endif()
if(ORVEX_FAST_START_LINK)
  add_compile_options(-ffunction-sections -fdata-sections)
  list(APPEND ORVEX_PROGRAM_LINK_OPTIONS -no-pie -Wl,--gc-sections)
  find_program(ORVEX_LLD ld.lld)
  set(ORVEX_STARTUP_ORDER ${PROJECT_SOURCE_DIR}/tools/startup-order.txt)
  if(ORVEX_LLD)
    list(APPEND ORVEX_PROGRAM_LINK_OPTIONS -fuse-ld=lld -Wl,--symbol-ordering-file=${ORVEX_STARTUP_ORDER}
         -Wl,--no-warn-symbol-ordering)
    set(ORVEX_PROGRAM_LINK_DEPENDS ${ORVEX_STARTUP_ORDER})
  else()
    message(STATUS "ld.lld not found: the program is linked without its start-up ordering")
  endif()
endif()

# One library fewer: of libm the program needs only fesetround and
# fegetround (the C++ runtime's decimal reader), llround (the progress bar
# and the HTTP client) and fmod (pugixml's XPath). The first three are taken
# from libm's archive, whose members for them touch nothing private to the C
# library, fmod is the program's own (src/cmd/orvex/no_libm), and with
# --as-needed libm.so is then not loaded at all: about 0.15 ms and 11 page
# faults of every start. A libm function used later simply brings libm.so
# back.
set(ORVEX_PROGRAM_WITHOUT_LIBM OFF)
if(ORVEX_FAST_START_LINK AND ORVEX_STATIC_DEPS AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  find_library(ORVEX_STATIC_LIBM NAMES libm.a)
  if(ORVEX_STATIC_LIBM)
    set(ORVEX_PROGRAM_WITHOUT_LIBM ON)
    list(APPEND ORVEX_PROGRAM_LINK_OPTIONS
         -Wl,--undefined=fesetround,--undefined=fegetround,--undefined=llround
         ${ORVEX_STATIC_LIBM} -Wl,--as-needed)
  endif()
endif()
