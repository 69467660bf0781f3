// ... and defined a floor above.
#include "support/Sum.h"

namespace support {

int Sum(int a, int b) { return a + b; }

}  // namespace support
