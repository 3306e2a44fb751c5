set(MARKUP_GEN ${CMAKE_BINARY_DIR}/markup)
file(MAKE_DIRECTORY ${MARKUP_GEN})

bison_target(grammar ${CMAKE_SOURCE_DIR}/markup/grammar.y ${MARKUP_GEN}/grammar.cpp
             DEFINES_FILE ${MARKUP_GEN}/grammar.hpp
             COMPILE_FLAGS "-Wall -Werror")
# A flex warning fails the build, as a bison warning does.
set(FLEX_EXECUTABLE sh ${CMAKE_SOURCE_DIR}/markup/flex-strict.sh ${FLEX_EXECUTABLE})
# Full tables over equivalence classes: small enough to stay in the caches.
# (The alternative fast representation, -CF, reads past the end of its
# transition table on a zero byte followed by "}".)
flex_target(scanner ${CMAKE_SOURCE_DIR}/markup/scanner.l ${MARKUP_GEN}/scanner.cpp COMPILE_FLAGS "-Cfe")
add_flex_bison_dependency(scanner grammar)

set_source_files_properties(${FLEX_scanner_OUTPUTS} PROPERTIES
  COMPILE_OPTIONS "-Wno-unused-function;-Wno-sign-compare;-Wno-unused-parameter")
target_sources(hlx_markup PRIVATE ${BISON_grammar_OUTPUTS} ${FLEX_scanner_OUTPUTS})
target_include_directories(hlx_markup PUBLIC ${MARKUP_GEN})
