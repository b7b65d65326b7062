# Unity build: each target's sources compiled in batches of STATION_UNITY_BATCH files, one
# compiler run per batch. Most of a source's compile time went to reading the Qt headers it
# includes; a batch reads them once. A file whose file-local names clash with those of another
# file of its target (or shadow them) is compiled on its own: STATION_UNITY_SKIP lists them, by
# their path from the source root. Configuring with -DSTATION_UNITY_BATCH=0 puts each target in
# one batch, so that a build shows every such clash at once, whatever the batches are.
option(STATION_UNITY "Compile each target's sources in batches (unity build)" ON)
set(STATION_UNITY_BATCH 12 CACHE STRING "Sources per unity batch")
set(STATION_UNITY_SKIP
  src/articles/frm_art_alta_precios.cpp
  src/customers/frm_cli_eventual.cpp
  src/customers/frm_cli_eventual_campos.cpp
  src/lookup/consulta_like.cpp
  src/session/inicio/usuario_sesion.cpp
  src/packing/station/station_corrections.cpp
  src/packing/station/station_edit_mode.cpp
  src/packing/station/station_fields.cpp
  src/packing/station/station_label_run.cpp
  src/packing/station/station_layout.cpp
  src/packing/station/station_orders.cpp
  src/packing/station/station_pieces.cpp
  tests/packing/station_road_test.cpp
)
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

# The layer of each area (cmake/layers, lowest 0), as the global property STATION_LAYER_<area>.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/layers station_layer_rows REGEX "^[a-z]")
set(station_layer 0)
foreach(row ${station_layer_rows})
  string(REGEX MATCHALL "[a-z]+" row_areas "${row}")
  foreach(a ${row_areas})
    set_property(GLOBAL PROPERTY STATION_LAYER_${a} ${station_layer})
  endforeach()
  math(EXPR station_layer "${station_layer} + 1")
endforeach()

# station_uses(TARGET AREA DEPS...): links TARGET, the code of AREA, with DEPS (areas and outside
# libraries) PRIVATE, after checking that every area among DEPS lies in a lower layer.
function(station_uses target area)
  get_property(own GLOBAL PROPERTY STATION_LAYER_${area})
  if("${own}" STREQUAL "")
    message(FATAL_ERROR "src/${area} is not in cmake/layers: give it a layer there")
  endif()
  foreach(dep ${ARGN})
    get_property(other GLOBAL PROPERTY STATION_LAYER_${dep})
    if(NOT "${other}" STREQUAL "" AND NOT "${other}" LESS "${own}")
      message(FATAL_ERROR "${area} may not use ${dep}: an area uses only the areas of the "
                          "layers below its own (cmake/layers)")
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# Qt, whose types the areas' headers use: every area links it PUBLIC.
add_library(station_qt INTERFACE)
target_link_libraries(station_qt INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql
                      Qt6::SerialPort Qt6::Network Qt6::PrintSupport)

# station_area(NAME DEPS ...): the static library of src/NAME and, when tests/NAME holds
# sources, its test program registered with ctest. DEPS are the areas whose headers the area's
# sources include (exactly those: scripts/check-layers compares them) and the outside libraries
# it uses beside Qt, all linked PRIVATE. Sources are picked up by glob, so adding a file needs
# no edit here. An area without sources yet is an interface library.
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
    station_unity(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC station_qt)
    station_uses(${name} ${name} ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE station_qt ${A_DEPS})
  endif()

  if(STATION_BUILD_TESTS)
    file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp
         ${PROJECT_SOURCE_DIR}/tests/${name}/*.h)
    if(tsrcs)
      add_executable(test_${name} ${tsrcs})
      station_unity(test_${name})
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
