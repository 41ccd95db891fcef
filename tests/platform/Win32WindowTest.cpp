// Placeholder until the window lands.
#include <gtest/gtest.h>

TEST(Window, Placeholder) {}
