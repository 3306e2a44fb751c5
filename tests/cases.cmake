# Conversion cases: one test per file in cases/.
file(GLOB HLX_CASE_FILES ${CMAKE_CURRENT_SOURCE_DIR}/cases/*.txt)
foreach(file ${HLX_CASE_FILES})
  get_filename_component(name ${file} NAME_WE)
  add_test(NAME cases_${name} COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/run_cases.py
           $<TARGET_FILE:hlx> ${file})
endforeach()
