// Export macro of libplatform.so, which the host program and every module of
// the process share.
#pragma once

#if defined(EVALON_PLATFORM_BUILDING)
#define EVALON_PLATFORM_API __attribute__((visibility("default")))
#else
#define EVALON_PLATFORM_API
#endif
