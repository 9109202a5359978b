/*
 * Marks engine symbols as exported when building the library, imported when using it.
 */
#pragma once
#include <QtGlobal>

#if defined(KESTROVA_ENGINE_LIBRARY)
#define KESTROVA_ENGINE_EXPORT Q_DECL_EXPORT
#else
#define KESTROVA_ENGINE_EXPORT Q_DECL_IMPORT
#endif
