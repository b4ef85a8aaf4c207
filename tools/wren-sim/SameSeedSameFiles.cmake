# Runs wren-sim (with --bundle) twice with one seed and once with another into WORK_DIR: the first
# two must write the same files byte for byte, the third other venue, walk and recording files. SIM
# is the wren-sim executable.
file(REMOVE_RECURSE ${WORK_DIR})
set(options --walks 2 --duration 30 --survey-spacing 2 --bundle)
foreach(run first second other)
  set(seed 5)
  if(run STREQUAL "other")
    set(seed 6)
  endif()
  execute_process(COMMAND ${SIM} --out ${WORK_DIR}/${run} --seed ${seed} ${options}
    RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "wren-sim --seed ${seed} failed: ${result}")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE ${WORK_DIR}/first ${WORK_DIR}/first/*)
file(GLOB_RECURSE again RELATIVE ${WORK_DIR}/second ${WORK_DIR}/second/*)
list(SORT files)
list(SORT again)
if(NOT files STREQUAL again)
  message(FATAL_ERROR "the two runs wrote different file sets:\n${files}\n${again}")
endif()
list(LENGTH files count)
if(NOT count EQUAL 30)
  message(FATAL_ERROR "expected the venue's 8 files, the bundle's 8, 2 walks of 2 files and 2 recordings of 5, got ${files}")
endif()
foreach(name ${files})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/first/${name} ${WORK_DIR}/second/${name}
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "same seed, different ${name}")
  endif()
endforeach()
foreach(name venue/beacons.json venue/reference-302.json walks/walk-01.log walks/walk-02.truth.csv
    recordings/walk-01/beaconLists.csv)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/first/${name} ${WORK_DIR}/other/${name}
    RESULT_VARIABLE differ)
  if(differ EQUAL 0)
    message(FATAL_ERROR "another seed, the same ${name}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
