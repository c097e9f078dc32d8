# ruvol_subsystem(<name> DEPS <libs...>)
# One static library per subsystem folder: every .cpp below the folder except
# tests/ goes into ruvol_<name>; tests/*.cpp become one GoogleTest executable
# ruvol_<name>_tests registered with CTest.
# Headers nearly every source file of ours includes; precompiled, they halve
# the compile time of a typical window or class. They are precompiled once for
# all libraries and once more, with GoogleTest, for all tests: a precompiled
# header weighs about 180 MB, and one per target filled the build machine's
# disk and spent a quarter of a clean build compiling the same headers again.
set(RUVOL_PCH_HEADERS
    <QString> <QStringList> <QVariant> <QList> <QMap> <QHash> <QDate> <QDateTime>
    <QObject> <QWidget> <QDialog> <QLineEdit> <QComboBox> <QTableView>
    <memory> <functional> <optional> <vector>)
add_library(ruvol_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cpp)
target_link_libraries(ruvol_pch PUBLIC Qt6::Widgets)
target_precompile_headers(ruvol_pch PRIVATE ${RUVOL_PCH_HEADERS})
if(RUVOL_BUILD_TESTS)
  add_library(ruvol_test_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cpp)
  target_link_libraries(ruvol_test_pch PUBLIC Qt6::Widgets GTest::gtest)
  target_precompile_headers(ruvol_test_pch PRIVATE <gtest/gtest.h> ${RUVOL_PCH_HEADERS})
endif()

function(ruvol_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  add_library(ruvol_${name} STATIC ${sources})
  target_include_directories(ruvol_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(ruvol_${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(ruvol_${name} REUSE_FROM ruvol_pch)

  if(RUVOL_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    set(fixture_libs)
    file(GLOB_RECURSE fixtures CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.h)
    if(fixtures)
      add_library(ruvol_${name}_testsupport STATIC ${fixtures})
      target_link_libraries(ruvol_${name}_testsupport PUBLIC ruvol_${name} ruvol_testsupport ${ARG_TEST_DEPS})
      target_precompile_headers(ruvol_${name}_testsupport REUSE_FROM ruvol_test_pch)
      list(APPEND fixture_libs ruvol_${name}_testsupport)
    endif()
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    # tests/walk/: small windows to try a part by hand, built on their own.
    list(FILTER tests EXCLUDE REGEX "/tests/(support|walk)/")
    if(tests)
      add_executable(ruvol_${name}_tests ${tests} ${CMAKE_SOURCE_DIR}/testsupport/test_main.cpp)
      target_link_libraries(ruvol_${name}_tests PRIVATE ruvol_${name} ruvol_testsupport ${fixture_libs}
                            ${ARG_TEST_DEPS})
      target_precompile_headers(ruvol_${name}_tests REUSE_FROM ruvol_test_pch)
      # One CTest entry per executable: a process per test case would spend
      # most of its time starting Qt. GoogleTest's own output names the cases.
      add_test(NAME ${name} COMMAND ruvol_${name}_tests --gtest_brief=1)
      # Headless, on the smallest screen the program must serve.
      set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/testsupport/screen-1024x768.json"
        FIXTURES_REQUIRED UserSettings)
    endif()
  endif()
endfunction()
