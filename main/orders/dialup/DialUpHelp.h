#pragma once
// The help pages of the dial-up and Internet settings windows, built into the program.

namespace DialUpHelp {
// Registers the pages with the other help pages; safe to call more than once.
void RegisterPages();
} // namespace DialUpHelp
