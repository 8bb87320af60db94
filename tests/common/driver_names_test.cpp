/*
 * Runs a table of full names through DriverFirstName and DriverLastName and compares both halves
 * of the split.
 */
#include "common/driver_names.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(DriverNames, SplitsFirstAndLastNameKeepingSuffixes) {
  struct Case {
    const char* name;
    const char* first;
    const char* last;
  };
  // With three words or more, an ending such as Jr, (R), iii or SR stays with the word before it,
  // while "Jr." and VIII stand alone as the last name. A missing first name is one space, not an
  // empty text.
  const Case cases[] = {
      {"Ana Sofia Verel", "Ana Sofia", "Verel"},
      {"Tom Bracken Jr", "Tom", "Bracken Jr"},
      {"Lee Carrow Jr.", "Lee Carrow", "Jr."},
      {"Sam Holt (R)", "Sam", "Holt (R)"},
      {"Verel", " ", "Verel"},
      {"", " ", ""},
      {"  ", " ", "  "},
      {"Ian Marsh", "Ian", "Marsh"},
      {"Holt Jr", "Holt", "Jr"},  // two words: the suffix rule needs three
      {"  Ana\t Sofia   Verel ", "Ana Sofia", "Verel"},
      {"Kai Ode iii", "Kai", "Ode iii"},
      {"Kai Ode IIX", "Kai", "Ode IIX"},
      {"Kai Ode VIII", "Kai Ode", "VIII"},
      {"Ana van der Berg SR", "Ana van der", "Berg SR"},
      {"\"Mary Ann\" Ode", "Mary Ann", "Ode"},
      {"Jo \"The Flash\" Ode", "Jo The Flash", "Ode"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DriverFirstName(c.name), QString(c.first)) << c.name;
    EXPECT_EQ(DriverLastName(c.name), QString(c.last)) << c.name;
  }
}

}  // namespace
}  // namespace tarvik
