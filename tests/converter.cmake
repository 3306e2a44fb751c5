hlx_gtest(converter_test converter_test.cpp)
