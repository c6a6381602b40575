#pragma once
#include <QString>

// The running executable's four-part version, as set by the build ("8.2013.1.0").
QString VersaoExe();
