#include "gui/explorer/ExplorerPage.h"
