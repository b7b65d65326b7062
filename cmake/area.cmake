# The Qt headers nearly every source includes, compiled once per target: most of a build's time
# was spent reading them again for each source.
function(station_precompile target)
  target_precompile_headers(${target} PRIVATE <QString> <QStringList> <QList> <QVariant>
    <QDateTime> <QDir> <QFile> <QFileInfo> <QRegularExpression> <QHash> <QMap> <QWidget>
    <QLineEdit> <QLabel> <QPushButton> <QComboBox> <QCheckBox> <QApplication>)
endfunction()

# station_area(NAME DEPS ...): the static library of src/NAME and, when tests/NAME holds
# sources, its test program registered with ctest. Sources are picked up by glob, so adding a
# file needs no edit here. An area without sources yet is an interface library.
function(station_area name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp ${PROJECT_SOURCE_DIR}/src/${name}/*.c
       ${PROJECT_SOURCE_DIR}/src/${name}/*.h)
  # Fuzz targets are built on their own: leave out any source under a "fuzz" folder of the
  # area, matched on the path inside the area so that the checkout's own location never counts.
  set(kept)
  foreach(s ${srcs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src/${name} ${s})
    if(NOT rel MATCHES "(^|/)fuzz/")
      list(APPEND kept ${s})
    endif()
  endforeach()
  set(srcs ${kept})
  set(has_cpp FALSE)
  foreach(s ${srcs})
    if(s MATCHES "\\.(cpp|c)$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${srcs})
    station_precompile(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()

  if(STATION_BUILD_TESTS)
    file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp
         ${PROJECT_SOURCE_DIR}/tests/${name}/*.h)
    if(tsrcs)
      add_executable(test_${name} ${tsrcs})
      station_precompile(test_${name})
      target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <QTest>)
      target_link_libraries(test_${name} PRIVATE ${name} testsupport)
      target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
      target_compile_definitions(test_${name} PRIVATE
        STATION_SOURCE_DIR="${PROJECT_SOURCE_DIR}" STATION_BINARY_DIR="${PROJECT_BINARY_DIR}")
      gtest_discover_tests(test_${name}
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
    endif()
  endif()
endfunction()
