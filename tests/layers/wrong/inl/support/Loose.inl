// An inline part that reaches up into the dialog.
#include "dialog/History.h"
