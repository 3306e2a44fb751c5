# Images against an HTTP server on 127.0.0.1 that the test runs, and pages
# with images typeset; the corpus pages with images are served from their
# own folders.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME images COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/images_test.py
         $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh ${CMAKE_SOURCE_DIR}/converter)
add_test(NAME images_corpus COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/images_test.py
         $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh ${CMAKE_SOURCE_DIR}/converter
         ${CMAKE_SOURCE_DIR}/../shared/corpus)
set_tests_properties(images PROPERTIES TIMEOUT 600)
set_tests_properties(images_corpus PROPERTIES LABELS typeset TIMEOUT 1800 SKIP_RETURN_CODE 77)

# The test binary sits beside the image module, where the converter looks for it.
hlx_gtest(images_unit_tests images_unit_test.cpp)
set_target_properties(images_unit_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
hlx_gtest(svg_drawing_test svg_drawing_test.cpp)
