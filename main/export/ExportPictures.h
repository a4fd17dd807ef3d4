#pragma once
// The picture at the left of the export wizard's windows, drawn for Quillora: a blue band with
// a light sweep and a stack of sheets.

#include <QPixmap>

namespace ExportPictures {

QPixmap swoosh(int width, int height);

} // namespace ExportPictures
