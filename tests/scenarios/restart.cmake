# Plays a QA script in two runs of the program on the same profile: the lines before
# "# ---- restart ----" in the first, the rest in the second, so the second run sees only
# what the first one stored.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${SCRIPT} whole)
string(FIND "${whole}" "\n# ---- restart ----\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} has no '# ---- restart ----' line")
endif()
string(SUBSTRING "${whole}" 0 ${at} first)
math(EXPR rest_at "${at} + 1")
string(SUBSTRING "${whole}" ${rest_at} -1 second)
file(WRITE ${WORK}/first.qa "${first}\n")
file(WRITE ${WORK}/second.qa "${second}")
foreach(run first second)
  execute_process(COMMAND ${BIN} --headless --prefs ${WORK}/prefs.db --seed 1 --script ${WORK}/${run}.qa
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${run} run of ${SCRIPT} failed with exit code ${rc}")
  endif()
endforeach()
