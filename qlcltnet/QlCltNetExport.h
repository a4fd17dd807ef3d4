#pragma once
// The library's own helpers stay inside it (each deliverable keeps its own profile path and
// log); only the classes marked here are its interface.
#include <QtGlobal>

#if defined(QLCLTNET_LIBRARY)
#define QLCLTNET_EXPORT Q_DECL_EXPORT
#else
#define QLCLTNET_EXPORT Q_DECL_IMPORT
#endif
