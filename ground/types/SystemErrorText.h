#pragma once
// The cause of a failed system call (an errno) as the user reads it after a message: in the
// user's language for the causes a user meets with files and disks, the system's own text
// (strerror) for the rest. The words come from the program that links the string table
// (setSystemErrorWords); without them every cause is the system's own text.

#include <QString>

QString systemErrorText(int error);

// The words of a cause in the user's language; "" for a cause it has no words for.
using SystemErrorWords = QString (*)(int error);
void setSystemErrorWords(SystemErrorWords words);
