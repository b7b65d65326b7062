# station_fuzz(NAME SOURCE entry.cpp INSTRUMENT sources... LIBS libs... REPLAY_LIBS libs...
#              SEEDS dir): a libFuzzer target. Under STATION_BUILD_FUZZ with clang, the entry and
# the code under test (INSTRUMENT) are built with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (the target "fuzz" builds them all), and NAME_corpus runs the fuzzer
# once over its seed corpus as a ctest test (scripts/test --fuzz). In every build with tests,
# NAME_replay runs the same entry point, linked with the area's own library, over the seed
# corpus as a ctest test.
if(STATION_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  enable_testing()
  add_custom_target(fuzz)
endif()
function(station_fuzz name)
  cmake_parse_arguments(F "" "SOURCE;SEEDS" "INSTRUMENT;LIBS;REPLAY_LIBS" ${ARGN})
  if(STATION_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The code under test is linked twice, instrumented here and plain in its area's library.
    # Each of its files is kept out of the library's unity batches, so the library's copy is an
    # object of its own that the linker leaves out, and never a batch defining the same symbols.
    set_source_files_properties(${F_INSTRUMENT} DIRECTORY ${PROJECT_SOURCE_DIR}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    add_executable(${name} ${F_SOURCE} ${F_INSTRUMENT})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined
                           -fno-sanitize-recover=undefined -g)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    station_sees_as_own(${name} ${F_SOURCE})
    add_dependencies(fuzz ${name})
    # Each seed run once (-runs=0): the fuzzer as built, on its corpus.
    add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 ${F_SEEDS})
    set_tests_properties(${name}_corpus PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(STATION_BUILD_TESTS)
    add_executable(${name}_replay ${F_SOURCE} ${PROJECT_SOURCE_DIR}/tools/fuzz_replay.cpp)
    target_link_libraries(${name}_replay PRIVATE ${F_REPLAY_LIBS})
    station_sees_as_own(${name}_replay ${F_SOURCE})
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${F_SEEDS})
    set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
