# Runs the model generator into OUT (emptied first) and compares its files, by name and
# byte for byte, with the committed ones in MODELS.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${PYTHON} ${GENERATOR} ${OUT} --manifest ${OUT}/manifest.txt
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the model generator failed: ${status}")
endif()

file(GLOB generated RELATIVE ${OUT} ${OUT}/*.obj ${OUT}/*.mtl)
file(GLOB committed RELATIVE ${MODELS} ${MODELS}/*.obj ${MODELS}/*.mtl)
list(SORT generated)
list(SORT committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "generated files (${generated}) differ from committed ones (${committed})")
endif()

set(stale "")
foreach(name ${generated})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${MODELS}/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    list(APPEND stale ${name})
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "committed models differ from the generator's output: ${stale}; "
                      "run tools/modelgen/generate.py models")
endif()
