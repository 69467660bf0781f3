// The optional host functions: found in the library that holds the 16, and
// nowhere else.
#include "plugin/HostFunctions.h"

#include <gtest/gtest.h>

#include "platform/SharedLibrary.h"
#include "plugin/Quandle.h"

namespace {

TEST(HostFunctions, TheBlockReadIsFoundBesideTheSixteen) {
  EXPECT_EQ(plugin::HostBlockRead(), &ReadSignalBlockR);
}

TEST(HostFunctions, ANameTheLibraryLacksOrAnAddressInNoLibraryFindsNothing) {
  const void* known = reinterpret_cast<const void*>(&ReadSignalDotR);
  EXPECT_EQ(platform::FunctionBeside(known, "ReadSignalBlockRNoSuchName"), nullptr);
  // Only the library that holds the known function is asked: libc's
  // functions are not found beside Quandle's.
  EXPECT_EQ(platform::FunctionBeside(known, "memcpy"), nullptr);
  const int onTheStack = 0;
  EXPECT_EQ(platform::FunctionBeside(&onTheStack, "ReadSignalBlockR"), nullptr);
  EXPECT_EQ(platform::FunctionBeside(nullptr, "ReadSignalBlockR"), nullptr);
  EXPECT_EQ(platform::FunctionBeside(known, nullptr), nullptr);
}

}  // namespace
