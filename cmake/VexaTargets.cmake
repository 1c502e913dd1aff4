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

# One GoogleTest binary per folder, registered with CTest under the folder's label.
function(vexa_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${VEXA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vexa_test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${T_LABEL}
    DISCOVERY_TIMEOUT 60)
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
