# hlx-pdf: its parts as unit tests, and whole runs against the example site
# and a site served on 127.0.0.1, read back with a PDF library.
add_executable(pdf_tests pdf_options_test.cpp latex_log_test.cpp child_process_test.cpp)
target_link_libraries(pdf_tests PRIVATE hlx_pdf GTest::gtest_main)
gtest_discover_tests(pdf_tests DISCOVERY_TIMEOUT 60)

# Debian's python3 carries the PDF library (python3-pypdf).
find_program(HLX_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT HLX_SYSTEM_PYTHON)
  set(HLX_SYSTEM_PYTHON ${Python3_EXECUTABLE})
endif()
add_test(NAME hlx_pdf COMMAND ${HLX_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/pdf_test.py
         $<TARGET_FILE:hlx-pdf> ${CMAKE_SOURCE_DIR}/examples)
set_tests_properties(hlx_pdf PROPERTIES LABELS typeset TIMEOUT 600)

# Tables keep every word, however tall their rows.
add_test(NAME table_text COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/table_text_test.py
         $<TARGET_FILE:hlx-pdf>)
set_tests_properties(table_text PROPERTIES LABELS typeset TIMEOUT 600)

# Colours as the PDF shows them, read with PyMuPDF (python3-fitz).
add_test(NAME pdf_colors COMMAND ${HLX_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/pdf_colors_test.py
         $<TARGET_FILE:hlx-pdf>)
set_tests_properties(pdf_colors PROPERTIES LABELS typeset TIMEOUT 300)

# Style sheets as the PDF shows them: colours, fonts, sizes, places, what is hidden.
add_test(NAME pdf_styles COMMAND ${HLX_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/pdf_styles_test.py
         $<TARGET_FILE:hlx-pdf>)
set_tests_properties(pdf_styles PROPERTIES LABELS typeset TIMEOUT 300)

# Characters and lines as a browser shows them, one small page a row.
add_test(NAME pdf_reading COMMAND ${HLX_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/pdf_reading_test.py
         $<TARGET_FILE:hlx-pdf>)
set_tests_properties(pdf_reading PROPERTIES LABELS typeset TIMEOUT 600)

# Pages in the character sets they name, read from standard input and served
# with an HTTP header on 127.0.0.1; two of them typeset, their PDF's title and
# outline read back (python3-pypdf).
add_test(NAME charsets COMMAND ${HLX_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/charset_test.py
         $<TARGET_FILE:hlx> $<TARGET_FILE:hlx-pdf>)
set_tests_properties(charsets PROPERTIES LABELS typeset TIMEOUT 300)

# Greek, Cyrillic, Chinese and Japanese text in real glyphs that copy as the
# same letters, other scripts framed by code point, all within the margins.
add_test(NAME pdf_scripts COMMAND ${HLX_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/scripts_pdf_test.py
         $<TARGET_FILE:hlx-pdf>)
set_tests_properties(pdf_scripts PROPERTIES LABELS typeset TIMEOUT 600)

# SVG drawings, images and svg elements, as the PDF shows them: their size,
# their place, none of their words, read with PyMuPDF (python3-fitz).
add_test(NAME pdf_svg COMMAND ${HLX_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/pdf_svg_test.py
         $<TARGET_FILE:hlx-pdf>)
set_tests_properties(pdf_svg PROPERTIES LABELS typeset TIMEOUT 600)
