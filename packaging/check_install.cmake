# The install.tree test: cmake -DBUILD=... -DPREFIX=... -DAPP_ID=... -DSCRIPT=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(expected
  bin/starhive
  share/starhive/assets/data/settings.json
  share/starhive/assets/scenes/Splash.json
  share/starhive/assets/fonts
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "the installed tree lacks ${f}")
  endif()
endforeach()
# The icons have the size their folder names.
find_program(IDENTIFY identify)
if(IDENTIFY)
  foreach(size 16 48 256)
    execute_process(COMMAND ${IDENTIFY} -format "%wx%h" ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png
      OUTPUT_VARIABLE dim)
    if(NOT dim STREQUAL "${size}x${size}")
      message(FATAL_ERROR "the ${size}x${size} icon is ${dim}")
    endif()
  endforeach()
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${APP_ID}.desktop
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
else()
  message(WARNING "desktop-file-validate is not installed: the desktop entry is not checked")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${out}")
  endif()
endif()

# Started from another folder, the binary answers --version ...
set(elsewhere ${PREFIX}/../install_test_elsewhere)
file(REMOVE_RECURSE ${elsewhere})
file(MAKE_DIRECTORY ${elsewhere})
execute_process(COMMAND ${PREFIX}/bin/starhive --version WORKING_DIRECTORY ${elsewhere}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^starhive [0-9]+\\.[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "bin/starhive --version: exit ${rc}, printed '${out}'")
endif()
# ... and plays from the installed assets, not from the build's or the working folder's.
execute_process(COMMAND ${PREFIX}/bin/starhive --headless --quiet --prefs ${elsewhere}/prefs.db --seed 1 --script ${SCRIPT}
  WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${elsewhere}/out.json)
  message(FATAL_ERROR "the installed game did not run its first scene: exit ${rc}: ${err}")
endif()
file(REMOVE ${PREFIX}/share/starhive/assets/scenes/Splash.json)
execute_process(COMMAND ${PREFIX}/bin/starhive --headless --quiet --prefs ${elsewhere}/prefs2.db --seed 1 --script ${SCRIPT}
  WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc ERROR_VARIABLE err)
# (the game then opens the menu and says why, so only the message tells)
if(NOT err MATCHES "[Ss]cene 'Splash' not found")
  message(FATAL_ERROR "the installed game does not read its own assets (a removed scene was still found): exit ${rc}: ${err}")
endif()
message(STATUS "installed tree under ${PREFIX} is complete and runs")
