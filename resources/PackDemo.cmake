# Packs the demo game's folder into its package when the set of its files changed since the last pack, or a file (or
# the packer) is newer than the package. Run at every build with cmake -P: the build writes generated art into the
# folder, so a file list taken at configure time would never settle and CMake would configure again at every build.
# Arguments: -DSOURCE_DIR= -DDEMO_DIR= -DWAD= -DWADPACK= -DLIST= (where the last pack's file list is kept).
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${DEMO_DIR}/*)
# The package itself and the event scripts stay out.
list(FILTER files EXCLUDE REGEX "\\.(wad|events)$")
list(SORT files)

set(pack FALSE)
if(NOT EXISTS ${WAD} OR NOT EXISTS ${LIST} OR ${WADPACK} IS_NEWER_THAN ${WAD})
  set(pack TRUE)
else()
  file(READ ${LIST} previous)
  if(NOT previous STREQUAL "${files}")
    set(pack TRUE)
  endif()
endif()
if(NOT pack)
  foreach(file IN LISTS files)
    if(${SOURCE_DIR}/${file} IS_NEWER_THAN ${WAD})
      set(pack TRUE)
      break()
    endif()
  endforeach()
endif()
if(NOT pack)
  return()
endif()

message(STATUS "Packing the demo game into ${WAD}")
execute_process(COMMAND ${WADPACK} ${WAD} ${SOURCE_DIR} ${files} WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${LIST})
  message(FATAL_ERROR "wadpack failed (${result})")
endif()
file(WRITE ${LIST} "${files}")
