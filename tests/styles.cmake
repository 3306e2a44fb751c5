hlx_gtest(styles_test styles_test.cpp)
