# The fuzz target and the replay of its seed corpus and reproducers. The
# target needs clang's sanitizers and libFuzzer, so it lives in a build of
# its own (configured with HLX_FUZZ, scripts/build-fuzz); the main build
# makes that build inside its own directory before the replay.

if(HLX_FUZZ)
  add_executable(hlx-fuzz ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/convert_fuzzer.cpp)
  target_link_libraries(hlx-fuzz PRIVATE hlxcore)
  target_link_options(hlx-fuzz PRIVATE -fsanitize=fuzzer)
  set_target_properties(hlx-fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  return()
endif()

set(HLX_SANITIZED_BUILD ${CMAKE_BINARY_DIR}/sanitized)
add_test(NAME fuzz_sanitized_build
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-fuzz ${HLX_SANITIZED_BUILD})
set_tests_properties(fuzz_sanitized_build PROPERTIES FIXTURES_SETUP sanitized TIMEOUT 1800)

# Every seed (the test pages and the example site seed the fuzzer too) and
# every reproducer once, under AddressSanitizer and
# UndefinedBehaviorSanitizer: any report, crash or hang fails.
add_test(NAME fuzz_sanitized_replay
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay.sh ${HLX_SANITIZED_BUILD}/hlx-fuzz
                 ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds ${CMAKE_CURRENT_SOURCE_DIR}/pages
                 ${CMAKE_SOURCE_DIR}/examples ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/reproducers)
set_tests_properties(fuzz_sanitized_replay PROPERTIES FIXTURES_REQUIRED sanitized TIMEOUT 600)

# Random pages of every element family, a few hundred on a fixed seed,
# converted and typeset (scripts/fuzz runs more on fresh seeds).
add_test(NAME typeset_page_fuzz
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/page_fuzz.py
                 $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh --seed 1 --pages 300
                 --with empty-style leading-bracket huge-rule heading-in-phrase font-size-overflow)
set_tests_properties(typeset_page_fuzz PROPERTIES LABELS typeset TIMEOUT 900)
