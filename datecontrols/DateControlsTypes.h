#pragma once
// Enumerations and colour values shared by the date and time controls.

#include <QtGlobal>

#if defined(BWDATE6_BUILD)
#define BWDATE6_EXPORT Q_DECL_EXPORT
#else
#define BWDATE6_EXPORT Q_DECL_IMPORT
#endif

enum gtypCalendarFirstDay : int { Sunday = 0, Monday = 1 };
enum gtypCalendarAppearance : int { Flat = 0, Appearance3D = 1 };

// Colours are OLE colour values: 0x00BBGGRR, or 0x800000nn for system colour nn.
namespace OleColors {
constexpr quint32 InactiveTitleBar = 0x80000003u;
constexpr quint32 WindowBackground = 0x80000005u;
constexpr quint32 WindowText = 0x80000008u;
constexpr quint32 ButtonFace = 0x8000000Fu;
constexpr quint32 rgb(int r, int g, int b) {
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}
} // namespace OleColors
