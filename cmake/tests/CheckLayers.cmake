# Builds the tiny layered tree in cmake/tests/layers twice: as it stands, which must succeed, and
# with an include of a higher layer planted in a lower one, which must fail to compile.
# Run: cmake -DFORMKIT_CMAKE_DIR=<tree>/cmake -DWORK=<dir> -P CheckLayers.cmake
foreach(plant OFF ON)
  set(build ${WORK}/plant-${plant})
  file(REMOVE_RECURSE ${build})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${FORMKIT_CMAKE_DIR}/tests/layers -B ${build} -G Ninja
                          -DFORMKIT_CMAKE_DIR=${FORMKIT_CMAKE_DIR} -DPLANT_UPWARD_INCLUDE=${plant}
                  RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring the layered tree failed:\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
                  RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(plant STREQUAL "OFF" AND NOT built EQUAL 0)
    message(FATAL_ERROR "the layered tree without a violation does not build:\n${out}")
  endif()
  if(plant STREQUAL "ON")
    if(built EQUAL 0)
      message(FATAL_ERROR "an include of a higher layer built: the layers are not enforced")
    endif()
    if(NOT out MATCHES "platform/high/High.h")
      message(FATAL_ERROR "the planted include failed for another reason:\n${out}")
    endif()
    message(STATUS "the planted upward include fails to compile, as it must")
  endif()
endforeach()
