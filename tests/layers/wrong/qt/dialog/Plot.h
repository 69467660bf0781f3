// A Qt header outside the Qt floors, by its lower-case name.
#pragma once
#include <qcustomplot.h>
