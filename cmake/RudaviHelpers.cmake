# rudavi_library(<name> SOURCES ... LIBS ...): the static library of one subsystem folder.
function(rudavi_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# rudavi_test(<name> SOURCES ... LIBS ...): one GoogleTest executable, its cases registered with CTest.
# Tests run on Qt's offscreen platform, with their own program folder and settings paths.
function(rudavi_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} rudavi_testsupport GTest::gtest GTest::gmock)
  # Tables of cases leave trailing fields at their defaults.
  target_compile_options(${name} PRIVATE -Wno-missing-field-initializers)
  # Tests that read the sources or the shipped data find them through these.
  target_compile_definitions(${name} PRIVATE RUDAVI_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             RUDAVI_BIN_DIR="${RUDAVI_BIN_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
