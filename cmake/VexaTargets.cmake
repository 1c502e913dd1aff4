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
# a developer's build keeps one CTest test a case, to pick single cases with `ctest -R`.
option(VEXA_TEST_EACH_CASE "Register every test case with CTest as a test of its own" ON)
set(VEXA_TEST_SHARD_CASES 25 CACHE STRING "Test cases of one shard of a test program")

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

# One GoogleTest binary per folder, registered with CTest under the folder's label.
function(vexa_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${VEXA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vexa_test_support GTest::gtest GTest::gmock)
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
