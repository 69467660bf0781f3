// Export macro of libplatform_qt.so, the Qt back-end of the platform.
#pragma once

#if defined(EVALON_PLATFORM_QT_BUILDING)
#define EVALON_PLATFORM_QT_API __attribute__((visibility("default")))
#else
#define EVALON_PLATFORM_QT_API
#endif
