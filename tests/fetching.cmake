hlx_gtest(fetching_tests fetching_url_test.cpp fetching_spider_test.cpp)

# The fetch helper and the pipes to it, against an HTTP server that the test
# runs on 127.0.0.1. The binary sits beside the helper, where the converter
# looks for it first.
find_package(Threads REQUIRED)
add_executable(fetching_process_tests fetching_process_test.cpp)
target_link_libraries(fetching_process_tests PRIVATE hlxcore GTest::gtest_main Threads::Threads)
target_compile_definitions(fetching_process_tests PRIVATE FETCH_PROGRAM="$<TARGET_FILE:fetch>")
set_target_properties(fetching_process_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(fetching_process_tests fetch)
gtest_discover_tests(fetching_process_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
