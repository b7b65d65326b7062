# Every compile runs under scripts/check-layers --compile, which checks the headers the compile
# read (its dependency file) as `check-layers --built` checks a built object's: an include that
# leaves its area fails the build itself, whatever its spelling (a path relative to the
# including file too), and its object is removed. The launcher given to CMake (ccache) runs
# under it. It starts at every compile: Python's own executable runs it (a version manager's
# shim in front of it took a tenth of a second more), without its site packages (-S).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(COMMAND ${Python3_EXECUTABLE} -S -c "import sys; print(sys.executable)"
                OUTPUT_VARIABLE station_python OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT station_python)
  set(station_python ${Python3_EXECUTABLE})
endif()
set(STATION_CHECK_LAYERS ${CMAKE_CURRENT_LIST_DIR}/../scripts/check-layers)
foreach(lang C CXX)
  set(CMAKE_${lang}_COMPILER_LAUNCHER ${station_python} -S ${STATION_CHECK_LAYERS} --compile
      ${PROJECT_SOURCE_DIR} ${CMAKE_${lang}_COMPILER_LAUNCHER})
endforeach()

# Unity build: each target's sources compiled in batches of STATION_UNITY_BATCH files, one
# compiler run per batch. Most of a source's compile time went to reading the Qt headers it
# includes; a batch reads them once. A file whose file-local names clash with those of another
# file of its target (or shadow them) is compiled on its own: STATION_UNITY_SKIP lists them, by
# their path from the source root. Configuring with -DSTATION_UNITY_BATCH=0 puts each target in
# one batch, so that a build shows every such clash at once, whatever the batches are.
option(STATION_UNITY "Compile each target's sources in batches (unity build)" ON)
set(STATION_UNITY_BATCH 12 CACHE STRING "Sources per unity batch")
# None clashes today.
set(STATION_UNITY_SKIP)
foreach(f ${STATION_UNITY_SKIP})
  set_source_files_properties(${PROJECT_SOURCE_DIR}/${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()

function(station_unity target)
  if(STATION_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${STATION_UNITY_BATCH})
    # A test fixture in an unnamed namespace is a warning only when its file is included.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# Precompiled headers: what most sources include from Qt, the standard library and, for tests,
# GoogleTest, read once per target instead of once per compiler run (reading them took about as
# long as compiling a batch's own code). Only outside headers: an area's own stay as included.
# station_pch(TARGET [WIDGETS] [TESTS] [GTEST] [SHARED KEY]): WIDGETS adds the Qt Widgets headers
# (never for an area built without them), TESTS those of the tests, GTEST GoogleTest's alone (the
# tests of an area without widgets, which Qt's test header would give them). Targets compiled with the same
# flags share one: the first target of a KEY makes it, the later ones use it (a target with a
# definition of its own, as platform has, cannot: the compiler would set the header aside).
set(STATION_PCH_BASE <algorithm> <functional> <memory> <optional> <vector> <QByteArray>
    <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
    <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QVariant>)
set(STATION_PCH_WIDGETS <QApplication> <QCheckBox> <QComboBox> <QGroupBox> <QKeyEvent> <QLabel>
    <QLineEdit> <QListWidget> <QPushButton> <QTreeWidget> <QWidget>)
set(STATION_PCH_TESTS <gtest/gtest.h> <QTest>)
set(STATION_PCH_GTEST <gtest/gtest.h>)
option(STATION_PCH "Precompile the outside headers most sources include" ON)
function(station_pch target)
  cmake_parse_arguments(P "WIDGETS;TESTS;GTEST" "SHARED" "" ${ARGN})
  if(NOT STATION_PCH)
    return()
  endif()
  if(P_SHARED)
    get_property(maker GLOBAL PROPERTY STATION_PCH_${P_SHARED})
    if(maker)
      target_precompile_headers(${target} REUSE_FROM ${maker})
      return()
    endif()
    set_property(GLOBAL PROPERTY STATION_PCH_${P_SHARED} ${target})
  endif()
  set(headers ${STATION_PCH_BASE})
  if(P_WIDGETS)
    list(APPEND headers ${STATION_PCH_WIDGETS})
  endif()
  if(P_TESTS)
    list(APPEND headers ${STATION_PCH_TESTS})
  endif()
  if(P_GTEST)
    list(APPEND headers ${STATION_PCH_GTEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The layer of each area (cmake/layers, lowest 0), as the global property STATION_LAYER_<area>.
# An area is a folder of src/: a top folder, or a folder inside one ("packing/station/modelo"),
# whose files then belong to it and not to the area around it. STATION_AREAS lists them all.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/layers station_layer_rows REGEX "^[a-z]")
set(station_layer 0)
set(station_areas)
foreach(row ${station_layer_rows})
  string(REGEX REPLACE "#.*" "" row "${row}")
  string(REGEX MATCHALL "[a-z/_]+" row_areas "${row}")
  foreach(a ${row_areas})
    set_property(GLOBAL PROPERTY STATION_LAYER_${a} ${station_layer})
    list(APPEND station_areas ${a})
  endforeach()
  math(EXPR station_layer "${station_layer} + 1")
endforeach()
set_property(GLOBAL PROPERTY STATION_AREAS ${station_areas})

# The target of an area: its own name for a top folder, else the TARGET its station_area gave.
function(station_target_of out area)
  get_property(t GLOBAL PROPERTY STATION_TARGET_${area})
  if("${t}" STREQUAL "")
    set(t ${area})
  endif()
  set(${out} ${t} PARENT_SCOPE)
endfunction()

# The public headers of the areas (cmake/public_headers), by their path from src/.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/public_headers station_public_headers REGEX "^[a-z]")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/cmake/public_headers)

# station_include_trees(TARGET AREA HEADERS...): the include trees of AREA, built at configure
# time in the build folder as links to HEADERS (the area's own) under their paths from src/:
# "own" holds them all, "public" those of cmake/public_headers. An area's sources, and its tests,
# are compiled with its own tree and the public trees of the areas it uses, never with src/:
# another area's private header, or a higher area's, is not found whatever the include's
# spelling (a path relative to the including file is left to scripts/check-layers).
function(station_include_trees target area)
  set(base ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${base})
  file(MAKE_DIRECTORY ${base}/own ${base}/public)
  foreach(h ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${h})
    set(trees own)
    if(rel IN_LIST station_public_headers)
      list(APPEND trees public)
    endif()
    foreach(tree ${trees})
      get_filename_component(dir ${base}/${tree}/${rel} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${h} ${base}/${tree}/${rel} SYMBOLIC)
    endforeach()
  endforeach()
  set_property(GLOBAL PROPERTY STATION_OWN_TREE_${area} ${base}/own)
  set_property(GLOBAL PROPERTY STATION_PUBLIC_TREE_${area} ${base}/public)
endfunction()

# station_sees_as_own(TARGET PATH): TARGET's sources lie in the area of PATH (a path from the
# source root, "src/media/fuzz/x.cpp": the longest area it starts with) and see what its own do.
function(station_sees_as_own target path)
  get_property(areas GLOBAL PROPERTY STATION_AREAS)
  set(found "")
  foreach(a ${areas})
    string(LENGTH "${a}" n)
    string(LENGTH "${found}" m)
    if(path MATCHES "^src/${a}/" AND n GREATER m)
      set(found ${a})
    endif()
  endforeach()
  get_property(own_tree GLOBAL PROPERTY STATION_OWN_TREE_${found})
  get_property(seen GLOBAL PROPERTY STATION_SEEN_${found})
  target_include_directories(${target} PRIVATE ${own_tree} ${seen})
endfunction()

# station_uses(TARGET AREA DEPS...): links TARGET, the code of AREA, with DEPS (areas and outside
# libraries) PRIVATE, after checking that every area among DEPS lies in a lower layer. With
# LINK_ONLY first among DEPS the areas are linked without their headers' usage requirements (an
# area without widgets takes neither their Qt Widgets nor its include folders).
# TARGET is compiled with AREA's own include tree and the public trees of the areas among DEPS
# (with those of the areas below them, which their public headers include): what AREA sees,
# kept as STATION_SEEN_<area>. What AREA's users see, its public tree and what it sees, is
# STATION_SHOWN_<area> and TARGET's include folders for any other target that links it.
function(station_uses target area)
  get_property(own GLOBAL PROPERTY STATION_LAYER_${area})
  if("${own}" STREQUAL "")
    message(FATAL_ERROR "src/${area} is not in cmake/layers: give it a layer there")
  endif()
  set(deps ${ARGN})
  set(link_only FALSE)
  if("${ARGV2}" STREQUAL "LINK_ONLY")
    set(link_only TRUE)
    list(REMOVE_AT deps 0)
  endif()
  set(libs)
  set(seen)
  foreach(dep ${deps})
    get_property(other GLOBAL PROPERTY STATION_LAYER_${dep})
    if(NOT "${other}" STREQUAL "" AND NOT "${other}" LESS "${own}")
      message(FATAL_ERROR "${area} may not use ${dep}: an area uses only the areas of the "
                          "layers below its own (cmake/layers)")
    endif()
    if(NOT "${other}" STREQUAL "")
      get_property(shown GLOBAL PROPERTY STATION_SHOWN_${dep})
      list(APPEND seen ${shown})
    endif()
    station_target_of(lib ${dep})
    if(link_only AND NOT "${other}" STREQUAL "")
      set(lib "$<LINK_ONLY:${lib}>")
    endif()
    list(APPEND libs ${lib})
  endforeach()
  target_link_libraries(${target} PRIVATE ${libs})
  list(REMOVE_DUPLICATES seen)
  get_property(own_tree GLOBAL PROPERTY STATION_OWN_TREE_${area})
  get_property(public_tree GLOBAL PROPERTY STATION_PUBLIC_TREE_${area})
  target_include_directories(${target} PRIVATE ${own_tree} ${seen})
  target_include_directories(${target} INTERFACE ${public_tree} ${seen})
  set_property(GLOBAL PROPERTY STATION_SEEN_${area} ${seen})
  set_property(GLOBAL PROPERTY STATION_SHOWN_${area} ${public_tree} ${seen})
endfunction()

# Qt, whose types the areas' headers use: every area links it PUBLIC; an area without widgets
# links station_qt_base, Qt without its Widgets and PrintSupport.
add_library(station_qt_base INTERFACE)
target_link_libraries(station_qt_base INTERFACE Qt6::Core Qt6::Gui Qt6::Sql Qt6::SerialPort
                      Qt6::Network)
add_library(station_qt INTERFACE)
target_link_libraries(station_qt INTERFACE station_qt_base Qt6::Widgets Qt6::PrintSupport)

# The files (the arguments after INNER, paths under BASE) that lie outside the folders INNER names
# (relative to BASE): those of the areas inside an area are theirs.
function(station_outside_inner out base inner)
  set(kept)
  foreach(f ${ARGN})
    file(RELATIVE_PATH rel ${base} ${f})
    set(keep TRUE)
    foreach(i ${inner})
      string(FIND "${rel}" "${i}/" at)
      if(at EQUAL 0)
        set(keep FALSE)
      endif()
    endforeach()
    if(keep)
      list(APPEND kept ${f})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# station_area(NAME [TARGET T] [NO_WIDGETS] [NO_DIALOGS] DEPS ...): the static library of
# src/NAME and, when tests/NAME holds sources, its test program registered with ctest. DEPS are
# the areas whose headers the area's sources include (exactly those: scripts/check-layers compares
# them) and the outside libraries it uses beside Qt, all linked PRIVATE. Sources are picked up by glob, so
# adding a file needs no edit here; the folders of areas inside this one are theirs. An area
# inside another is named by its path and builds the library TARGET. An area without sources
# yet is an interface library.
# NO_WIDGETS: the area is compiled without Qt Widgets: it links Qt without them, takes the areas
# it uses without their usage requirements, and a header of Qt Widgets it includes, whatever the
# spelling, stops its build (cmake/no_widgets). Its test program is built without them too, on
# testsupport_nucleo (no dialog service); the linker keeps only the code its tests reach, and the
# build refuses a program that links Qt Widgets or the dialog service (scripts/check-linked).
# NO_DIALOGS: the area shows nothing: a header of cmake/no_dialogs (the dialog service, the data
# layer's object that asks the operator) it reads, in any spelling, stops its build and its
# tests' (the stub found first on its include path; scripts/check-layers for a relative path).

function(station_area name)
  cmake_parse_arguments(A "NO_WIDGETS;NO_DIALOGS" "TARGET" "DEPS" ${ARGN})
  if(A_TARGET)
    set_property(GLOBAL PROPERTY STATION_TARGET_${name} ${A_TARGET})
  endif()
  station_target_of(target ${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp ${PROJECT_SOURCE_DIR}/src/${name}/*.c
       ${PROJECT_SOURCE_DIR}/src/${name}/*.h)
  # Fuzz targets are built on their own: leave out any source under a "fuzz" folder of the
  # area, matched on the path inside the area so that the checkout's own location never counts.
  # The folder of an area inside this one is left to it.
  get_property(areas GLOBAL PROPERTY STATION_AREAS)
  set(inner)
  foreach(a ${areas})
    string(FIND "${a}" "${name}/" at)
    if(at EQUAL 0)
      string(LENGTH "${name}/" skip)
      string(SUBSTRING "${a}" ${skip} -1 rest)
      list(APPEND inner ${rest})
    endif()
  endforeach()
  station_outside_inner(srcs ${PROJECT_SOURCE_DIR}/src/${name} "${inner}" ${srcs})
  set(kept)
  set(headers) # the area's own headers, its fuzz targets' included
  foreach(s ${srcs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src/${name} ${s})
    if(s MATCHES "\\.h$")
      list(APPEND headers ${s})
    endif()
    if(NOT rel MATCHES "(^|/)fuzz/")
      list(APPEND kept ${s})
    endif()
  endforeach()
  set(srcs ${kept})
  set(qt station_qt)
  set(link_only)
  if(A_NO_WIDGETS)
    set(qt station_qt_base)
    set(link_only LINK_ONLY)
  endif()
  set(has_cpp FALSE)
  foreach(s ${srcs})
    if(s MATCHES "\\.(cpp|c)$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  station_include_trees(${target} ${name} ${headers})
  if(has_cpp)
    add_library(${target} STATIC ${srcs})
    station_unity(${target})
    if(A_NO_WIDGETS)
      station_pch(${target})
    else()
      # The areas' shared headers are made by a library of no code of its own, compiled as the
      # areas are.
      if(STATION_PCH AND NOT TARGET station_pch_areas)
        file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/station_pch_areas.cpp CONTENT "")
        add_library(station_pch_areas OBJECT ${PROJECT_BINARY_DIR}/station_pch_areas.cpp)
        station_unity(station_pch_areas)
        set_target_properties(station_pch_areas PROPERTIES AUTOMOC OFF)
        target_link_libraries(station_pch_areas PRIVATE station_qt)
        station_pch(station_pch_areas WIDGETS SHARED areas)
      endif()
      station_pch(${target} WIDGETS SHARED areas)
    endif()
    if(A_NO_WIDGETS)
      target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no_widgets)
    endif()
    if(A_NO_DIALOGS)
      target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no_dialogs)
    endif()
    target_link_libraries(${target} PUBLIC ${qt})
    station_uses(${target} ${name} ${link_only} ${A_DEPS})
  else()
    add_library(${target} INTERFACE)
    get_property(public_tree GLOBAL PROPERTY STATION_PUBLIC_TREE_${name})
    target_include_directories(${target} INTERFACE ${public_tree})
    target_link_libraries(${target} INTERFACE ${qt} ${A_DEPS})
    set_property(GLOBAL PROPERTY STATION_SHOWN_${name} ${public_tree})
  endif()

  if(STATION_BUILD_TESTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp
         ${PROJECT_SOURCE_DIR}/tests/${name}/*.h)
    # The tests of an area inside this one are its own program's.
    station_outside_inner(tsrcs ${PROJECT_SOURCE_DIR}/tests/${name} "${inner}" ${found})
    if(tsrcs)
      add_executable(test_${target} ${tsrcs})
      station_unity(test_${target})
      if(A_NO_WIDGETS)
        station_pch(test_${target} GTEST)
        target_link_libraries(test_${target} PRIVATE ${target} testsupport_nucleo)
        target_include_directories(test_${target} BEFORE PRIVATE
                                   ${PROJECT_SOURCE_DIR}/cmake/no_widgets)
        # Only what the tests reach is linked, and so only that counts for the check below. The
        # sanitized build is not checked: its address checks keep every global of each object it
        # links (tables of virtual functions included), and the code they name with them, so it
        # would measure the sanitizer rather than the program; the plain build holds the rule.
        target_link_options(test_${target} PRIVATE -Wl,--gc-sections -Wl,--as-needed)
        if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
          add_custom_command(TARGET test_${target} POST_BUILD
            COMMAND ${station_python} -S ${PROJECT_SOURCE_DIR}/scripts/check-linked
                    $<TARGET_FILE:test_${target}>
            VERBATIM)
        endif()
      else()
        station_pch(test_${target} WIDGETS TESTS SHARED tests)
        target_link_libraries(test_${target} PRIVATE ${target} testsupport)
      endif()
      if(A_NO_DIALOGS)
        target_include_directories(test_${target} BEFORE PRIVATE
                                   ${PROJECT_SOURCE_DIR}/cmake/no_dialogs)
      endif()
      # A test sees what its area sees, and the area's private headers too.
      get_property(own_tree GLOBAL PROPERTY STATION_OWN_TREE_${name})
      get_property(seen GLOBAL PROPERTY STATION_SEEN_${name})
      target_include_directories(test_${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${own_tree}
                                 ${seen})
      target_compile_definitions(test_${target} PRIVATE
        STATION_SOURCE_DIR="${PROJECT_SOURCE_DIR}" STATION_BINARY_DIR="${PROJECT_BINARY_DIR}")
      gtest_discover_tests(test_${target}
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
    endif()
  endif()
endfunction()
