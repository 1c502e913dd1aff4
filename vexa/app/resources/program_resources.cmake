# The program's one resource list: its icon resources (1-35, 37-80 and 300, each the 16, 32 and
# 48 pixel PNG pictures one after another, made by tools/make_icons.cpp). The program and every
# test executable that builds the UI resource set embed this list with
#   vexa_add_resources(<target> ${VEXA_PROGRAM_RESOURCES})
# Other parts of the program add their own resources (cursors) to the same list.
set(VEXA_PROGRAM_RESOURCES "")
foreach(number RANGE 1 80)
  if(NOT number EQUAL 36)
    string(LENGTH "${number}" digits)
    if(digits EQUAL 1)
      set(name "00${number}")
    elseif(digits EQUAL 2)
      set(name "0${number}")
    else()
      set(name "${number}")
    endif()
    list(APPEND VEXA_PROGRAM_RESOURCES ICON ${number} ${CMAKE_CURRENT_LIST_DIR}/icons/icon${name}.ico)
  endif()
endforeach()
list(APPEND VEXA_PROGRAM_RESOURCES ICON 300 ${CMAKE_CURRENT_LIST_DIR}/icons/icon300.ico)
# The editor's cursor: the pointing hand (hot spot 11, 5), drawn for the program.
list(APPEND VEXA_PROGRAM_RESOURCES CURSOR 1 ${PROJECT_SOURCE_DIR}/vexa/editor/resources/hand.cur.png)
