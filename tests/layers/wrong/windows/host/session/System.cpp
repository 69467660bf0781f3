// The Windows API outside the platform's Windows body.
#include <windows.h>
