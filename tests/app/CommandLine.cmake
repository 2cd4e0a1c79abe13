# The command line: --help answers without a display; with no display at all the program says how to
# run it instead of crashing.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        ${RUDAVI} --help
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT out MATCHES "--data" OR NOT out MATCHES "rudavi")
  message(FATAL_ERROR "--help failed (${rc}): ${out} ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        ${RUDAVI} --data ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(rc EQUAL 0 OR NOT err MATCHES "xvfb-run")
  message(FATAL_ERROR "no display was not explained (${rc}): ${out} ${err}")
endif()
# The help is the language file's, whatever the machine's locale: the Portuguese of the installation for
# a program folder that holds no language file yet.
foreach(lang C.UTF-8 pt_BR.UTF-8)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=LC_ALL
                          LANG=${lang} ${RUDAVI} --help --data ${WORK}/help-${lang}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "Uso: rudavi" OR NOT out MATCHES "Mostra esta ajuda"
     OR NOT out MATCHES "Usa DIR como pasta do programa" OR out MATCHES "Usage|Displays|Use DIR")
    message(FATAL_ERROR "--help under ${lang} is not the language file's (${rc}): ${out} ${err}")
  endif()
endforeach()
# A fault of the line is said in the language file's words too: an option without its value (last, empty,
# or followed by another option, which is no folder's name), one with a value it does not take. Nothing
# is started and no folder made.
foreach(case "--data|Falta o valor da opção --data" "--data=|Falta o valor da opção --data"
             "--data,--exit-after-start|Falta o valor da opção --data"
             "--exit-after-start=1|A opção --exit-after-start não aceita valor")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 argument)
  list(GET parts 1 expected)
  string(REPLACE "," ";" argument "${argument}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=LC_ALL
                          LANG=C.UTF-8 ${RUDAVI} ${argument}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${expected}" OR err MATCHES "Missing|Unexpected|value after")
    message(FATAL_ERROR "${argument} was not answered in the language file's words (${rc}): ${out} ${err}")
  endif()
endforeach()
