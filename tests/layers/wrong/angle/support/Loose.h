// The same arrow, written with angle brackets.
#pragma once
#include <platform/Backend.h>
