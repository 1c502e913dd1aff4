# VexaResources — embeds numbered resources (icons, bitmaps, cursors) into a library or the program.
#
#   vexa_add_resources(<target> <type> <number> <file> [<type> <number> <file> ...])
#
# <type> is ICON, BITMAP, CURSOR or a type number, <number> the resource's number (both 1 to
# 65535), <file> a file kept in the repository (relative to the calling folder). A target names
# all its resources in one call. At build time the files' bytes are written into a C++ source in
# the build tree (written again whenever a file changes) with the module's table, exported as
# vexa_resource_table (see platform/resource.h); the program exports it from its image too, so
# that Plat_FindResource finds the program's resources like a library's.

set(VEXA_RESOURCE_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/VexaResourceGen.cmake)
get_filename_component(VEXA_PLATFORM_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../platform/include ABSOLUTE)

function(vexa_add_resources target)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "vexa_add_resources: no target ${target}")
  endif()
  get_target_property(kind ${target} TYPE)
  if(NOT kind MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    # A static library's table would end up in whatever links it, twice in a module linking two.
    message(FATAL_ERROR "vexa_add_resources: ${target} is no program or shared library")
  endif()
  get_target_property(done ${target} VEXA_HAS_RESOURCES)
  if(done)
    message(FATAL_ERROR "vexa_add_resources: ${target} already has its resources; name them all in one call")
  endif()
  set_property(TARGET ${target} PROPERTY VEXA_HAS_RESOURCES ON)

  list(LENGTH ARGN count)
  math(EXPR rest "${count} % 3")
  if(count EQUAL 0 OR NOT rest EQUAL 0)
    message(FATAL_ERROR "vexa_add_resources: ${target} needs <type> <number> <file> triples")
  endif()

  set(arguments "")
  set(files "")
  set(seen "")
  set(index 0)
  set(entries ${ARGN})
  while(entries)
    list(POP_FRONT entries type number file)
    if(type STREQUAL "CURSOR")
      set(type 1)
    elseif(type STREQUAL "BITMAP")
      set(type 2)
    elseif(type STREQUAL "ICON")
      set(type 3)
    endif()
    foreach(value IN ITEMS "${type}" "${number}")
      if(NOT value MATCHES "^[1-9][0-9]*$" OR value GREATER 65535)
        message(FATAL_ERROR "vexa_add_resources: ${target}: '${value}' is no resource type or number (1 to 65535)")
      endif()
    endforeach()
    if("${type}:${number}" IN_LIST seen)
      message(FATAL_ERROR "vexa_add_resources: ${target}: resource ${number} of type ${type} named twice")
    endif()
    list(APPEND seen "${type}:${number}")
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
      message(FATAL_ERROR "vexa_add_resources: ${target}: no file ${file}")
    endif()
    list(APPEND arguments -DRES_TYPE_${index}=${type} -DRES_NUMBER_${index}=${number} -DRES_FILE_${index}=${file})
    list(APPEND files ${file})
    math(EXPR index "${index} + 1")
  endwhile()

  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DRES_COUNT=${index} ${arguments} -DRES_OUTPUT=${output}
            -P ${VEXA_RESOURCE_GENERATOR}
    DEPENDS ${files} ${VEXA_RESOURCE_GENERATOR}
    COMMENT "Embedding the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  set_property(SOURCE ${output} APPEND PROPERTY INCLUDE_DIRECTORIES ${VEXA_PLATFORM_INCLUDE})
  if(kind STREQUAL "EXECUTABLE")
    # A program exports nothing unless told; the lookup finds the table as an export.
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=vexa_resource_table")
  endif()
endfunction()
