# Typesetting tests for the support macro file converter/hlx.tex: each
# hand-written document in typeset/ goes through latex, dvips and
# ps2pdf with converter/ on the TeX input path (typeset/typeset.sh).

find_program(HLX_LATEX latex)
find_program(HLX_DVIPS dvips)
find_program(HLX_PS2PDF ps2pdf)

if(NOT (HLX_LATEX AND HLX_DVIPS AND HLX_PS2PDF))
  message(FATAL_ERROR "latex, dvips and ps2pdf are needed for the tests (scripts/install-deps)")
endif()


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

# Documents written by the converter: test pages, the example site and every
# page of the shared corpus must typeset.
foreach(set pages examples corpus)
  if(set STREQUAL "pages")
    set(where ${CMAKE_CURRENT_SOURCE_DIR}/pages)
  elseif(set STREQUAL "examples")
    set(where ${CMAKE_SOURCE_DIR}/examples)
  else()
    set(where --shared=${CMAKE_SOURCE_DIR}/../shared/corpus)  # skipped when absent
  endif()
  add_test(NAME typeset_converted_${set}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/typeset_pages.py
                   $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh ${where})
  # The same documents with an outline of bookmarks.
  add_test(NAME typeset_outline_${set}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/typeset_pages.py
                   $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh
                   --hlx-option=-outline ${where})
  set_tests_properties(typeset_converted_${set} typeset_outline_${set} PROPERTIES LABELS typeset TIMEOUT 1800
                       SKIP_RETURN_CODE 77)
endforeach()

# A base address full of characters that TeX reads specially still leaves
# the preamble whole.
add_test(NAME typeset_hostile_base_url
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/typeset_pages.py
                 $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/pages/elements.html
                 --hlx-option=-url "--hlx-option=http://a}b%c@ex.com/p {x}#y~\\z$^&_%41.html")
set_tests_properties(typeset_hostile_base_url PROPERTIES LABELS typeset TIMEOUT 300)

# Pages whose markup once lost text keep all of it in the typeset PDF.
add_test(NAME typeset_page_text
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/page_text_test.py
                 $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/pages)
set_tests_properties(typeset_page_text PROPERTIES LABELS typeset TIMEOUT 600)

# Conversion cases of markup that once gave documents LaTeX rejects: each
# case's input typesets.
add_test(NAME typeset_cases_latex_safe
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/typeset_cases.py
                 $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/cases/latex_safe.txt)
set_tests_properties(typeset_cases_latex_safe PROPERTIES LABELS typeset TIMEOUT 600)

# What style sheets write (breaks, labels, underlines, hidden elements) typesets.
add_test(NAME typeset_cases_styles
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/typeset_cases.py
                 $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/cases/styles.txt)
set_tests_properties(typeset_cases_styles PROPERTIES LABELS typeset TIMEOUT 600)

# Paper, margin and path options that LaTeX could not read are reported
# and ignored: the document still typesets.
add_test(NAME typeset_hostile_options
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/typeset_pages.py
                 $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/pages/elements.html
                 --hlx-option=-paperwidth "--hlx-option=8in},hmargin={9in"
                 --hlx-option=-paperheight --hlx-option=1pt
                 --hlx-option=-hmargin "--hlx-option=\\relax 1in"
                 --hlx-option=-vmargin --hlx-option=17000pt
                 --hlx-option=-data "--hlx-option=/x}%\\y/")
set_tests_properties(typeset_hostile_options PROPERTIES LABELS typeset TIMEOUT 300)
