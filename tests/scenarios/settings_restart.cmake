# Plays a QA script, then its second half (the same name with .after) in a new
# run of the program on the same store: what the first run left must be there.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(part ${SCRIPT} ${AFTER})
  execute_process(COMMAND ${BIN} --headless --prefs ${WORK}/prefs.db --seed 1 --script ${part}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${part} failed with exit code ${rc}")
  endif()
endforeach()
