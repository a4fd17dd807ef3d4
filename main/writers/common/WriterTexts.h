#pragma once
// Texts of the payment file writers from the string table, with their places %1, %2, ...
// filled in order. The English wording stands in when the table lacks the number, so a
// message never comes out empty.

#include <QString>
#include <QStringList>
#include <cstdint>

QString writerText(int16_t number, const char* english, const QStringList& args = {});

// writerText without places, kept per language: for field names that records pass along on
// every field in case the value does not fit.
const QString& writerName(int16_t number, const char* english);
