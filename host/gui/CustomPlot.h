// QCustomPlot, Debian's plotting widget for Qt 6 (libqcustomplot-dev). Its
// header spells Qt's keywords `signals` and `foreach`, which the host builds
// without (QT_NO_KEYWORDS: the recording model has a member `signals`), so
// they stand in for Qt's macros only while the header is read.
#pragma once

#define signals Q_SIGNALS
#define foreach Q_FOREACH
#include <qcustomplot.h>
#undef foreach
#undef signals
