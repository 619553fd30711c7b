#include "terminals/ui/lent_widgets.h"
