#pragma once
// Writes a hive file of the test's home folder from text in the hive file's own form.
#include "TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

inline void writeHive(const TempHome& home, const char* fileName, const QByteArray& text) {
    QFile f(home.file(QString::fromLatin1(fileName)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

inline QByteArray readHive(const TempHome& home, const char* fileName) {
    QFile f(home.file(QString::fromLatin1(fileName)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
