# Runs the program with --data on an empty folder and checks the exit status and the seeded files; a
# file the user already has is left as it is. --exit-after-start shows the main window and closes it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/ini)
# The user's own language list: whole (it holds every key of the shipped one), in other words.
set(mine "; mine\n[Langs]\n0=Mine\n[LangFile]\n0=lang_por.ini\n[LangLocale]\nlang_por.ini=pt_BR\n")
file(WRITE ${WORK}/ini/lang.ini "${mine}")
execute_process(COMMAND ${RUDAVI} --data ${WORK} --exit-after-start RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "rudavi exited with ${rc}: ${out} ${err}")
endif()
foreach(seeded ini/lang_por.ini ini/default.e2p ini/defarg.e2p rudavi.mdb Net.mdb)
  if(NOT EXISTS ${WORK}/${seeded})
    message(FATAL_ERROR "the program folder has no ${seeded}: ${out} ${err}")
  endif()
endforeach()
file(READ ${WORK}/ini/lang.ini kept)
if(NOT kept STREQUAL "${mine}")
  message(FATAL_ERROR "the user's lang.ini was overwritten")
endif()
# Without the settings file the first start asks for the settings instead of checking anything else.
if(NOT err MATCHES "ini/rudavi.ini")
  message(FATAL_ERROR "no word about the missing settings file: ${err}")
endif()

# A station that is set up starts silently; the server station that lost its network database gets
# a new one, and is told so.
file(WRITE ${WORK}/ini/rudavi.ini "[CFG]\nPabx=130\nLanguage=0\nrede=0\n")
execute_process(COMMAND ${RUDAVI} --data ${WORK} --exit-after-start RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR err MATCHES "Rudavi: error")
  message(FATAL_ERROR "a set-up station did not start cleanly (${rc}): ${err}")
endif()
file(REMOVE ${WORK}/Net.mdb)
execute_process(COMMAND ${RUDAVI} --data ${WORK} --exit-after-start RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT err MATCHES "Rudavi: information: [^\n]*Net.mdb")
  message(FATAL_ERROR "the new Net.mdb was not told (${rc}): ${err}")
endif()
if(NOT EXISTS ${WORK}/Net.mdb)
  message(FATAL_ERROR "the lost Net.mdb of a server station was not made again")
endif()
