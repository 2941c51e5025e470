# Waiting must not change the game. Plays first_expedition.qa twice on fresh
# profiles with the same seed: once as written, once with 4 s more of waiting
# after every wait (the same presses at other times), and compares the stored
# profiles byte for byte. The one value left out is the flight's wall-clock
# time (Statistics' Expeditions_Ticks), which is the waiting itself; it must
# be present in both, so the comparison cannot pass on an empty profile.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${SCRIPT} quick)
string(REGEX REPLACE "\nwait ([0-9.]+)" "\nwait \\1\nwait 4" idle "${quick}")
if(idle STREQUAL quick)
  message(FATAL_ERROR "${SCRIPT} has no wait to stretch")
endif()
foreach(run quick idle)
  file(WRITE ${WORK}/${run}.qa "${${run}}\ndump ${run}.json\n")
  execute_process(COMMAND ${BIN} --headless --quiet --prefs ${WORK}/${run}.db --seed 1 --script ${WORK}/${run}.qa
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${run} run of ${SCRIPT} failed with exit code ${rc}")
  endif()
  file(READ ${WORK}/${run}.json dump)
  string(JSON prefs GET "${dump}" prefs)
  string(REGEX MATCHALL "Expeditions_Ticks[^0-9]*[0-9]+" ticks "${prefs}")
  list(LENGTH ticks n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "the ${run} profile holds ${n} flight times, expected 1")
  endif()
  string(REGEX REPLACE "(Expeditions_Ticks[^0-9]*)[0-9]+" "\\1<wall clock>" ${run}_prefs "${prefs}")
endforeach()
if(NOT quick_prefs STREQUAL idle_prefs)
  file(WRITE ${WORK}/quick.prefs "${quick_prefs}")
  file(WRITE ${WORK}/idle.prefs "${idle_prefs}")
  message(FATAL_ERROR "waiting changed the stored profile: compare ${WORK}/quick.prefs and ${WORK}/idle.prefs")
endif()
message(STATUS "the stored profiles are the same with and without the waiting")
