// A pure header that reaches up into the platform.
#pragma once
#include "platform/Backend.h"
