# Runs the program with --data on an empty folder and checks the exit status and the seeded files; a
# file the user already has is left as it is.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/ini)
file(WRITE ${WORK}/ini/lang.ini "[Langs]\nmine=1\n")
execute_process(COMMAND ${RUDAVI} --data ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "rudavi exited with ${rc}: ${out} ${err}")
endif()
if(NOT EXISTS ${WORK}/ini/lang_por.ini)
  message(FATAL_ERROR "the program folder was not seeded: ${out}")
endif()
file(READ ${WORK}/ini/lang.ini kept)
if(NOT kept STREQUAL "[Langs]\nmine=1\n")
  message(FATAL_ERROR "the user's lang.ini was overwritten")
endif()
