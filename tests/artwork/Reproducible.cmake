# Draws the images twice into fresh folders and fails unless every file
# comes out byte for byte the same: the committed images must be
# reproducible from the generator alone.
#   cmake -DGENERATOR=<fendle-artwork> -DWORK=<folder> -P Reproducible.cmake
set(images Background.png KNB02uni43.png KNB02bi43.png Switch.png)
file(REMOVE_RECURSE "${WORK}")
foreach(run a b)
  file(MAKE_DIRECTORY "${WORK}/${run}")
  execute_process(COMMAND "${GENERATOR}" "${WORK}/${run}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "fendle-artwork failed: ${status}")
  endif()
endforeach()
foreach(image IN LISTS images)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/a/${image}" "${WORK}/b/${image}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${image} differs between two runs")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
