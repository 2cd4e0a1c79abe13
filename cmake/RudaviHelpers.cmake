# Precompiled headers: the Qt, standard and test-framework headers that nearly every file includes are
# parsed once per build instead of once per file. Three shared headers, each built once by a small owner
# target and reused by every target of its kind (same compiler flags: the sanitizers are global, Qt adds
# -fPIC everywhere); a target whose flags made a header unusable would still compile, only slower.
option(RUDAVI_PCH "Precompiled headers for the libraries and the tests" ON)

set(RUDAVI_PCH_STD <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <string> <vector>)
set(RUDAVI_PCH_CORE ${RUDAVI_PCH_STD} <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QObject>
                    <QString> <QStringList> <QTimer> <QVariant>)
set(RUDAVI_PCH_WIDGETS ${RUDAVI_PCH_CORE} <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout>
                       <QGroupBox> <QHBoxLayout> <QLabel> <QLineEdit> <QPainter> <QPushButton>
                       <QRadioButton> <QVBoxLayout> <QWidget>)

# rudavi_pch_owner(<name> <kind> LIBS ... HEADERS ...): the target that builds the shared header <kind>.
function(rudavi_pch_owner name)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Builds the precompiled header ${name} shares.\n")
  endif()
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# rudavi_use_pch(<target> <owner>): <target> reuses the header <owner> builds. Its file of moc output
# does without: in most targets moc finds nothing and the file is empty, and loading a header of 100 to
# 200 MB costs more than compiling the moc output of the few targets that have some.
function(rudavi_use_pch target owner)
  if(RUDAVI_PCH AND TARGET ${owner})
    target_precompile_headers(${target} REUSE_FROM ${owner})
    get_target_property(dir ${target} BINARY_DIR)
    set_source_files_properties(${dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

if(RUDAVI_PCH)
  rudavi_pch_owner(rudavi_pch_core LIBS Qt6::Core HEADERS ${RUDAVI_PCH_CORE})
  rudavi_pch_owner(rudavi_pch_widgets LIBS Qt6::Widgets HEADERS ${RUDAVI_PCH_WIDGETS})
  # The header of the libraries without windows is compiled with their optimisation
  # (RUDAVI_LIBRARY_OPTIONS, set by the sanitizer build): a header is refused by a file whose optimisation
  # differs.
  target_compile_options(rudavi_pch_core PRIVATE ${RUDAVI_LIBRARY_OPTIONS})
endif()

# rudavi_library(<name> SOURCES ... LIBS ...): the static library of one subsystem folder.
function(rudavi_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  # The windows' libraries share the Qt Widgets header, the others the QtCore one.
  get_target_property(libs ${name} LINK_LIBRARIES)
  set(owner rudavi_pch_core)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "Qt6::Widgets|_ui$|^rudavi_shell$")
      set(owner rudavi_pch_widgets)
    endif()
  endforeach()
  # The libraries without windows hold the decoders the fuzz targets spend their time in: they take the
  # sanitizer build's optimisation; the windows' libraries, large to compile and little run by the fuzz
  # targets, keep the build type's.
  if(owner STREQUAL "rudavi_pch_core")
    target_compile_options(${name} PRIVATE ${RUDAVI_LIBRARY_OPTIONS})
  endif()
  rudavi_use_pch(${name} ${owner})
endfunction()

# Where each test executable writes its results, one file per run or shard, which scripts/test counts.
set(RUDAVI_TEST_RESULTS ${CMAKE_BINARY_DIR}/test-results)

# rudavi_test(<name> SOURCES ... LIBS ... [SHARDS n]): one GoogleTest executable, run by CTest as a whole
# (or in n shards that split its cases between n processes), so that its cases share one start of the
# process, of Qt and of the sanitizers. A failing run shows every case's output. Tests run on Qt's
# offscreen platform, with their own program folder and settings paths.
function(rudavi_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} rudavi_testsupport GTest::gtest GTest::gmock)
  # Tables of cases leave trailing fields at their defaults.
  target_compile_options(${name} PRIVATE -Wno-missing-field-initializers)
  # Tests that read the sources or the shipped data find them through these.
  target_compile_definitions(${name} PRIVATE RUDAVI_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             RUDAVI_BIN_DIR="${RUDAVI_BIN_DIR}")
  rudavi_use_pch(${name} rudavi_pch_tests)
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(test ${name})
    if(ARG_SHARDS GREATER 1)
      set(test ${name}.${shard})
    endif()
    add_test(NAME ${test}
             COMMAND ${name} --gtest_output=json:${RUDAVI_TEST_RESULTS}/${test}.json)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}"
      TIMEOUT 1800
      LABELS gtest)
  endforeach()
endfunction()
