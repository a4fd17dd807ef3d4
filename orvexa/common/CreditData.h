#pragma once
// The one check of what a connector saves as credits: only bytes that read as a whole V11 file,
// by the program's own reader (record lengths and types, every credit of its group, every group
// against its total record), are saved, and only then is an earlier file replaced. Anything
// else (a bank's page, a cut or damaged file) is told as no download, with what the bank said,
// and the earlier file stays as it was. Every connector that downloads credits saves them here.

#include <QByteArray>
#include <QString>
#include <functional>

namespace CreditData {

// Why the bytes are no credit data, in the plug-in's words (text: its string table), followed
// by the page they are when they are no V11 file at all; empty when they are credit data.
QString Refusal(const QByteArray& bytes, const std::function<QString(int16_t)>& text);
// Saves credit data as target (a file the user named or chose a folder for), through the one
// writer of a user's file; empty when saved, else why nothing was replaced.
QString Save(const QString& target, const QByteArray& bytes,
             const std::function<QString(int16_t)>& text);

} // namespace CreditData
