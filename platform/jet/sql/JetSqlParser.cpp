#include "JetSqlParser.h"
