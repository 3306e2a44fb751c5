hlx_gtest(outline_test outline_test.cpp)
