hlx_gtest(tables_grid_test tables_grid_test.cpp)
hlx_gtest(tables_layout_test tables_layout_test.cpp)

# Random table markup, converted and typeset page by page on a fixed seed.
add_test(NAME typeset_table_fuzz
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/table_fuzz.py
                 $<TARGET_FILE:hlx> ${CMAKE_CURRENT_SOURCE_DIR}/typeset/typeset.sh 1 40)
set_tests_properties(typeset_table_fuzz PROPERTIES LABELS typeset TIMEOUT 600)
