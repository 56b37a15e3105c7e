/*
 * Defines the logging category that the grid's messages go to.
 */
#include "grid/GridLog.h"

Q_LOGGING_CATEGORY(gridLog, "com.tallowmere.sqlvexel.grid")
