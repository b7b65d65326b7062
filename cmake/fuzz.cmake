# station_fuzz(NAME SOURCE entry.cpp INSTRUMENT sources... LIBS libs... REPLAY_LIBS libs...
#              SEEDS dir): a libFuzzer target. Under STATION_BUILD_FUZZ with clang, the entry and
# the code under test (INSTRUMENT) are built with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. In every build with tests, NAME_replay runs the same entry point,
# linked with the area's own library, over the seed corpus as a ctest test.
function(station_fuzz name)
  cmake_parse_arguments(F "" "SOURCE;SEEDS" "INSTRUMENT;LIBS;REPLAY_LIBS" ${ARGN})
  if(STATION_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${F_SOURCE} ${F_INSTRUMENT})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined
                           -fno-sanitize-recover=undefined -g)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    station_sees_as_own(${name} ${F_SOURCE})
  endif()
  if(STATION_BUILD_TESTS)
    add_executable(${name}_replay ${F_SOURCE} ${PROJECT_SOURCE_DIR}/tools/fuzz_replay.cpp)
    target_link_libraries(${name}_replay PRIVATE ${F_REPLAY_LIBS})
    station_sees_as_own(${name}_replay ${F_SOURCE})
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${F_SEEDS})
    set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
