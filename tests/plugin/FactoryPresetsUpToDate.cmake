# Writes the factory presets afresh and fails unless the committed folder
# holds exactly these files, byte for byte: after a change of the table,
# `cmake --build --preset release --target factory-presets` rewrites them.
#   cmake -DGENERATOR=<fendle-factory-presets> -DCOMMITTED=<folder> -DWORK=<folder> -P FactoryPresetsUpToDate.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${GENERATOR}" "${WORK}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "fendle-factory-presets failed: ${status}")
endif()
file(GLOB fresh RELATIVE "${WORK}" "${WORK}/*")
file(GLOB committed RELATIVE "${COMMITTED}" "${COMMITTED}/*")
list(SORT fresh)
list(SORT committed)
if(NOT fresh STREQUAL committed)
  message(FATAL_ERROR "the committed presets (${committed}) are not the table's (${fresh}); "
                      "rebuild the factory-presets target")
endif()
foreach(name IN LISTS fresh)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${name}" "${COMMITTED}/${name}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${name} is not what the table gives; rebuild the factory-presets target")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
