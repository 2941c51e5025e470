# Runs a QA script in a real window on a private X server (xvfb-run with Mesa's
# software OpenGL), on a fresh profile in its own work folder:
#   cmake -DBIN=... -DSCRIPT=... -DWORK=... -DARGS="--renderer;gpu" -P run_window.cmake
# Without xvfb-run the test says so and counts as skipped (SKIP_REGULAR_EXPRESSION).
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  message("xvfb-run is not installed: window test skipped")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# In the sanitizer build the leak check is off here alone: the X, D-Bus and OpenGL driver
# libraries a window loads keep allocations past the exit (and the drivers are unloaded by
# then, so their frames cannot be named in a suppression). Every other test checks leaks.
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1")
# The suite runs with SDL's dummy video driver; this test needs the X server's.
set(ENV{SDL_VIDEODRIVER} "x11")
# A display number of its own to start looking from: two runs at once (another build's
# tests) would otherwise both take the first free one and one of the servers fails.
string(RANDOM LENGTH 3 ALPHABET 123456789 servernum)
execute_process(COMMAND ${XVFB_RUN} -a -n ${servernum} -s "-screen 0 1920x1080x24" ${BIN} ${ARGS} --window 1280x720
    --prefs ${WORK}/prefs.db --seed 1 --script ${SCRIPT}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "window script ${SCRIPT} failed with exit code ${rc}")
endif()
