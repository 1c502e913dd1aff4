# install_once.cmake — copies the folder SOURCE to TARGET when TARGET does not exist yet; the
# copies keep the files' times. An existing TARGET is left exactly as it is.
if(NOT SOURCE OR NOT TARGET)
  message(FATAL_ERROR "install_once.cmake needs -DSOURCE=<folder> -DTARGET=<folder>")
endif()
if(NOT EXISTS "${TARGET}")
  file(MAKE_DIRECTORY "${TARGET}")
  file(COPY "${SOURCE}/" DESTINATION "${TARGET}")
endif()
