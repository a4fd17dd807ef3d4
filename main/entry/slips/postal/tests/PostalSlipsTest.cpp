// placeholder until the widget tests are written
#include <gtest/gtest.h>
