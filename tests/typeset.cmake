# Typesetting tests for the support macro file converter/hlx.tex: each
# hand-written document in typeset/ goes through latex, dvips and
# ps2pdf with converter/ on the TeX input path (typeset/typeset.sh).

find_program(HLX_LATEX latex)
find_program(HLX_DVIPS dvips)
find_program(HLX_PS2PDF ps2pdf)

if(HLX_LATEX AND HLX_DVIPS AND HLX_PS2PDF)
  foreach(x forms elements tables)
    add_test(NAME typeset_${x}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh
                     ${CMAKE_CURRENT_SOURCE_DIR}/typeset/${x}.tex
                     ${CMAKE_SOURCE_DIR}/converter)
    set_tests_properties(typeset_${x} PROPERTIES LABELS typeset TIMEOUT 120)
  endforeach()

  # The helper must report an undefined control sequence as a failure.
  add_test(NAME typeset_undefined
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh
                   ${CMAKE_CURRENT_SOURCE_DIR}/typeset/undefined.tex
                   ${CMAKE_SOURCE_DIR}/converter)
  set_tests_properties(typeset_undefined PROPERTIES
                       WILL_FAIL TRUE LABELS typeset TIMEOUT 120)
  # ... and say why, quoting the LaTeX log.
  add_test(NAME typeset_undefined_reported
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh
                   ${CMAKE_CURRENT_SOURCE_DIR}/typeset/undefined.tex
                   ${CMAKE_SOURCE_DIR}/converter)
  set_tests_properties(typeset_undefined_reported PROPERTIES
                       PASS_REGULAR_EXPRESSION "! Undefined control sequence"
                       LABELS typeset TIMEOUT 120)
else()
  message(STATUS "latex, dvips or ps2pdf not found: typesetting tests skipped")
endif()
