# The program starts without loading the library of the older billing import (libmdb, and glib through
# it): the dynamic loader's own account of the files it loads, for a start on a set-up station.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${RUDAVI} --data ${WORK} --exit-after-start RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
file(WRITE ${WORK}/ini/rudavi.ini "[CFG]\nPabx=130\nLanguage=0\nrede=0\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files ${RUDAVI} --data ${WORK} --exit-after-start
                RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a set-up station did not start (${rc}): ${err}")
endif()
if(NOT err MATCHES "file=[^ ]*libQt6Widgets")
  message(FATAL_ERROR "the dynamic loader gave no account of the files it loaded: ${err}")
endif()
if(err MATCHES "file=[^ ]*libmdb")
  message(FATAL_ERROR "libmdb was loaded at the start")
endif()
