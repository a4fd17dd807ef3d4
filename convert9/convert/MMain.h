#pragma once
// Start of the conversion program.

class FMain;

namespace MMain {
// Sets the language from the settings, enters the conversion component and shows the window;
// the window is kept until the program ends.
FMain* StartConvert();
} // namespace MMain
