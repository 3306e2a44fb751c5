find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME driver COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/driver_test.py $<TARGET_FILE:hlx>)
set_tests_properties(driver PROPERTIES TIMEOUT 300)

add_test(NAME corpus COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/corpus_test.py
         $<TARGET_FILE:hlx> ${CMAKE_SOURCE_DIR}/../shared/corpus)
add_test(NAME pathological COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/pathological_test.py
         $<TARGET_FILE:hlx>)
set_tests_properties(corpus pathological PROPERTIES TIMEOUT 600)
# Without ../shared/corpus beside the project the corpus test is skipped.
set_tests_properties(corpus PROPERTIES SKIP_RETURN_CODE 77)

add_test(NAME nesting_time COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/nesting_time_test.py
         $<TARGET_FILE:hlx> 5000)
set_tests_properties(nesting_time PROPERTIES TIMEOUT 600)
