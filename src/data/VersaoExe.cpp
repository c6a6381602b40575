/*
 * Returns the version text that the build puts in the SIOPS_VERSION macro.
 */
#include "data/VersaoExe.h"

QString VersaoExe() { return QStringLiteral(SIOPS_VERSION); }
