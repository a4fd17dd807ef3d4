#pragma once
// Character converter of the payment file writers: a table of allowed Windows-1252 codes and a
// conversion that the implementers override. The class itself passes text through unchanged.

#include <QString>
#include <cstdint>
#include <vector>

class clsConvertString {
public:
    clsConvertString() = default;
    virtual ~clsConvertString() = default;
    clsConvertString(const clsConvertString&) = delete;
    clsConvertString& operator=(const clsConvertString&) = delete;

    // Rebuilds the allowed table, one entry per character of the text (ascending codes).
    virtual void AllowedChr(const QString& vstrTable);
    // Position of the code in the allowed table, -1 when it is not there.
    virtual int16_t FindChr(uint8_t vbytChr) const;
    virtual QString Convert(const QString& rstrText) const;
    // True when Convert returns every text unchanged.
    virtual bool PassesThrough() const { return false; }
    // Appends Convert(text) to out.
    virtual void AppendConverted(QString& out, QStringView text) const;
    // For converters that write a character's conversion straight into memory: at most this
    // many characters come of one (0: the converter cannot).
    virtual int ExpansionLimit() const { return 0; }
    // Convert(text) into out, which has room for ExpansionLimit() * text.size() characters;
    // returns the number written.
    virtual qsizetype ConvertInto(char16_t* out, QStringView text) const;

    // The Windows-1252 code of a character, or -1 for a character outside that code page.
    static int windows1252Code(QChar ch);

private:
    std::vector<uint8_t> m_allowed;
};
