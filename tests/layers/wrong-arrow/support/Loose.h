// A pure support header that reaches up into the platform: the arrow the
// layer check must refuse.
#pragma once

#include "platform/Backend.h"
#include "support/Text1251.h"
