# Helpers shared by every folder: compile flags, test binaries.

set(VEXA_WARNINGS -Wall -Wextra -Werror)

# Every build links the same way: a shared library is recorded only where something uses it, so a
# missing dependency shows in a plain build as it does in a sanitizer build (g++ passes
# --as-needed itself only without -fsanitize).
add_link_options("LINKER:--as-needed")

if(VEXA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A static, position-independent library whose symbols stay inside the deliverable that links it.
function(vexa_static_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE ${VEXA_WARNINGS})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endfunction()

# A deliverable shared library: an object library <name>_objects of the given sources (linked also by
# internal tests), and the library <name>.so made of it plus its attach/detach file, with its own copy of
# the base library and the platform, hidden symbols, bound to itself and complete at link time.
function(vexa_shared_library name)
  cmake_parse_arguments(L "" "OBJECTS;FRAME" "SOURCES;LIBS" ${ARGN})
  add_library(${L_OBJECTS} OBJECT ${L_SOURCES})
  target_compile_options(${L_OBJECTS} PRIVATE ${VEXA_WARNINGS})
  target_include_directories(${L_OBJECTS} PUBLIC include src)
  target_link_libraries(${L_OBJECTS} PUBLIC vexa_base ${L_LIBS})
  set_target_properties(${L_OBJECTS} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)

  add_library(${name} SHARED ${L_FRAME} $<TARGET_OBJECTS:${L_OBJECTS}>)
  target_compile_options(${name} PRIVATE ${VEXA_WARNINGS})
  target_include_directories(${name} PUBLIC include PRIVATE src)
  target_link_libraries(${name} PRIVATE vexa_base vexa_platform ${L_LIBS})
  target_link_options(${name} PRIVATE "LINKER:-Bsymbolic" "LINKER:--no-undefined")
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endfunction()

# A test program starts in about a second with the sanitizers (its relocations, the libraries it
# loads), which is more than most of its cases take: a run that starts one process a case spends
# most of its time starting. So a whole run (./test.sh and CI configure VEXA_TEST_EACH_CASE=OFF)
# registers each program as a few shards of about VEXA_TEST_SHARD_CASES cases, one process each;
# a developer's build keeps one CTest test a case, to pick single cases with `ctest -R`. A shard
# is not free either: besides the start, it runs the set-up of every test suite it has a case of
# (GoogleTest deals a program's cases out to its shards one by one). Shards of 100 cases rather
# than 25 took the sanitizer build's tests that may run side by side (all but the on-screen ones)
# from 698 to 501 s of processor time, and a run of 100 shards still keeps many cores busy.
option(VEXA_TEST_EACH_CASE "Register every test case with CTest as a test of its own" ON)
set(VEXA_TEST_SHARD_CASES 100 CACHE STRING "Test cases of one shard of a test program")

# The cases a program's sources declare, counted as written (a parameterised case counts once).
function(vexa_count_test_cases out)
  set(count 0)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    if(EXISTS ${path})
      file(STRINGS ${path} cases REGEX "^[ ]*(TEST|TEST_F|TEST_P)\\(")
      list(LENGTH cases n)
      math(EXPR count "${count} + ${n}")
    endif()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# Every test file parses GoogleTest's and GoogleMock's headers and the standard library beneath
# them, a second or more of each file's compile time, some 500 times a build. One precompiled
# header of them, made once by the object library vexa_test_headers, serves every test program.
# The header is taken only where it was made with the same options (the compiler rejects it
# otherwise, and -Winvalid-pch with -Werror makes that an error): test programs are compiled as
# position-independent executables, -fPIE, so the library that makes it is compiled so too.
# Optimised builds do without it: there g++ 12 reports, under a precompiled header, warnings from
# the standard library's inlined code (-Warray-bounds inside std::string) that it keeps quiet
# without one, and warnings are errors here.
#
# In optimised builds the test programs' own files are compiled at -O1: the libraries they link,
# the product itself, keep the build's -O2, so the Release suite still runs what users get, and the
# test files, most of a build's compiling, take about a fifth less time.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(vexa_test_pch_default OFF)
  set(VEXA_TEST_OPTIMISATION -O1)
else()
  set(vexa_test_pch_default ON)
  set(VEXA_TEST_OPTIMISATION)
endif()
option(VEXA_TEST_PCH "Compile the test programs with one precompiled header of GoogleTest"
  ${vexa_test_pch_default})

function(vexa_test_headers owner)
  set(source ${CMAKE_BINARY_DIR}/${owner}.cpp)
  file(CONFIGURE OUTPUT ${source}
    CONTENT "// The test programs' precompiled header is made with this file's options.\n")
  add_library(${owner} OBJECT ${source})
  target_compile_options(${owner} PRIVATE ${VEXA_WARNINGS} ${VEXA_TEST_OPTIMISATION} -fPIE)
  target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock ${ARGN})
  set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_precompile_headers(${owner} PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <cstdint> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <sstream> <string> <utility> <vector>)
endfunction()

# A test program that a library gives definitions the shared header was not made with (SDL's
# compile flags define _REENTRANT, which the C library's headers look at) takes a header of its
# own kind, made once with those libraries:
#   vexa_test_headers_with(<kind> LIBS <libraries> TARGETS <test programs>)
function(vexa_test_headers_with kind)
  cmake_parse_arguments(H "" "" "LIBS;TARGETS" ${ARGN})
  if(NOT VEXA_TEST_PCH)
    return()
  endif()
  if(NOT TARGET vexa_test_headers_${kind})
    vexa_test_headers(vexa_test_headers_${kind} ${H_LIBS})
  endif()
  foreach(target IN LISTS H_TARGETS)
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM vexa_test_headers_${kind})
  endforeach()
endfunction()

# One GoogleTest binary per folder, registered with CTest under the folder's label.
function(vexa_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${VEXA_WARNINGS} ${VEXA_TEST_OPTIMISATION})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vexa_test_support GTest::gtest GTest::gmock)
  if(VEXA_TEST_PCH)
    if(NOT TARGET vexa_test_headers)
      vexa_test_headers(vexa_test_headers)
    endif()
    target_precompile_headers(${name} REUSE_FROM vexa_test_headers)
    # The support sources every program compiles (the leak checker's list) use no GoogleTest and
    # take a tenth of a second; loading the header would cost them more than it saves.
    get_target_property(support vexa_test_support INTERFACE_SOURCES)
    if(support)
      set_source_files_properties(${support} TARGET_DIRECTORY ${name}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endif()
  if(VEXA_TEST_EACH_CASE)
    gtest_discover_tests(${name}
      PROPERTIES LABELS ${T_LABEL}
      DISCOVERY_TIMEOUT 60)
    return()
  endif()
  vexa_count_test_cases(cases ${T_SOURCES})
  math(EXPR shards "(${cases} + ${VEXA_TEST_SHARD_CASES} - 1) / ${VEXA_TEST_SHARD_CASES}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    math(EXPR number "${shard} + 1")
    add_test(NAME ${name}.${number}of${shards} COMMAND ${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}.${number}of${shards} PROPERTIES
      LABELS ${T_LABEL}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/VexaResources.cmake)

# A library that tests load at run time as a plug-in: <name>.so in <build>/testplugins, outside the
# installation folder, so that no configuration scan of build/bin ever finds it. Built with the
# flags of a deliverable library.
function(vexa_test_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  target_compile_options(${name} PRIVATE ${VEXA_WARNINGS})
  target_link_libraries(${name} PRIVATE vexa_base vexa_platform ${L_LIBS})
  target_link_options(${name} PRIVATE "LINKER:-Bsymbolic" "LINKER:--no-undefined")
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testplugins
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endfunction()
