// Declared on the ground floor ...
#pragma once

namespace support {

int Sum(int a, int b);

}  // namespace support
