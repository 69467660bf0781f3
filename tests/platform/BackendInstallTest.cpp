// Installing the process's back-end: none at first, exactly one afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using platform::headless::HeadlessBackend;

// One test: the order of its steps is the point.
TEST(BackendInstall, RefusesUseBeforeAndASecondBackendAfter) {
  // This holds only while nothing in the process has installed a back-end, so no test that calls
  // HeadlessBackend::Install may run before this one.
  EXPECT_FALSE(platform::HasBackend());
  try {
    platform::CurrentBackend();
    FAIL() << "CurrentBackend without a back-end did not throw";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("InstallBackend"), std::string::npos) << e.what();
  }
  platform::Application app;
  // An Application can be built without a back-end; it is the use that throws.
  EXPECT_THROW(app.ProcessMessages(), std::logic_error);
  EXPECT_THROW(platform::InstallBackend(nullptr), std::logic_error);

  auto first = std::make_unique<HeadlessBackend>();
  // Taken before the move, which leaves first empty.
  HeadlessBackend* installed = first.get();
  platform::InstallBackend(std::move(first));
  EXPECT_EQ(&platform::CurrentBackend(), installed);

  EXPECT_THROW(platform::InstallBackend(std::make_unique<HeadlessBackend>()), std::logic_error);
  // The refused install leaves the first back-end in place.
  EXPECT_EQ(&platform::CurrentBackend(), installed);
  // Unlike InstallBackend, this call accepts an existing back-end and returns it.
  EXPECT_EQ(&HeadlessBackend::Install(), installed);
}

}  // namespace
