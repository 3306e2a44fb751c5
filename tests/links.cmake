# Links and spidering: sites served by an HTTP server on 127.0.0.1 that the
# tests run themselves, local sites read from files, the links of a
# typeset PDF and the linked sites of the shared corpus.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_test(NAME spider COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/spider_test.py $<TARGET_FILE:hlx>)
set_tests_properties(spider PROPERTIES TIMEOUT 900)

# The PDF check reads annotations with the system's pypdf (scripts/install-deps).
find_program(HLX_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME pdf_links COMMAND ${HLX_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/pdf_links_test.py
         $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh)
add_test(NAME corpus_sites COMMAND ${HLX_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/corpus_sites_test.py
         $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh ${CMAKE_SOURCE_DIR}/../shared/corpus)
set_tests_properties(pdf_links corpus_sites PROPERTIES LABELS typeset TIMEOUT 1800)
set_tests_properties(corpus_sites PROPERTIES SKIP_RETURN_CODE 77)
