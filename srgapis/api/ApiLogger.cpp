#include "ApiLogger.h"

#include "BcSecret.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

ApiLogger* ApiLogger::mInstance = nullptr;

namespace {

// The configuration's secret names, and the login text's one-time password.
bool isSecretName(const std::string& name) {
    if (BcSecret::is_secret_name(name.c_str()))
        return true;
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("onetime") != std::string::npos || lower.find("-pw") != std::string::npos;
}

} // namespace

ApiLogger* ApiLogger::Instance() {
    if (!mInstance)
        mInstance = new ApiLogger;
    return mInstance;
}

RWCString ApiLogger::maskSecrets(const RWCString& entry) {
    RWCString result;
    std::size_t pos = 0;
    while (pos < entry.size()) {
        std::size_t eq = entry.find('=', pos);
        if (eq == RWCString::npos) {
            result.append(entry, pos, RWCString::npos);
            break;
        }
        // The name is the run of name characters right before the '='.
        std::size_t nameStart = eq;
        while (nameStart > pos) {
            char c = entry[nameStart - 1];
            if (c == '&' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '?' ||
                c == '{' || c == ',')
                break;
            --nameStart;
        }
        std::string name = entry.substr(nameStart, eq - nameStart);
        result.append(entry, pos, eq + 1 - pos);
        std::size_t valueEnd = entry.find_first_of("&; \t\n,}", eq + 1);
        if (valueEnd == RWCString::npos)
            valueEnd = entry.size();
        if (!name.empty() && isSecretName(name) && valueEnd > eq + 1)
            result += BcSecret::MASK;
        else
            result.append(entry, eq + 1, valueEnd - eq - 1);
        pos = valueEnd;
    }
    return result;
}

bool ApiLogger::isWritten(int level) {
    const char* maskText = std::getenv("SRGLOGLEVEL");
    return maskText && (level & std::atoi(maskText)) != 0;
}

namespace {

// One entry as it goes into the file: a line feed, the time, the level word and the text.
std::string entryLine(int level, const RWCString& entry) {
    std::string line = "\n";
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    char stamp[64];
    if (now != std::time_t(-1) && localtime_r(&now, &tm) &&
        std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", &tm))
        line += stamp;
    switch (level) {
    case ApiLogger::WARNING:
        line += " WARNING:";
        break;
    case ApiLogger::TRACE:
        line += " TRACE:";
        break;
    case ApiLogger::ERROR:
        line += " ERROR:";
        break;
    default:
        break;
    }
    line += " ";
    line += ApiLogger::maskSecrets(entry);
    return line;
}

// The log opened for an entry of that level; null when it cannot be opened or the level is
// not written. The file is made either way.
std::FILE* openLogFor(int level) {
    std::FILE* file = std::fopen("SrgApi.log", "a");
    if (file && !ApiLogger::isWritten(level)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

} // namespace

void ApiLogger::writeToLog(int level, const RWCString& entry) {
    std::FILE* file = openLogFor(level);
    if (!file)
        return;
    std::string line = entryLine(level, entry);
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

void ApiLogger::writeToLog(int level, const RWCString& entry, int value) {
    writeToLog(level, entry + ": " + std::to_string(value));
}

void ApiLogger::writeDump(int level, const void* data, int length) {
    if (length <= 0)
        return;
    // A dump line costs far more than its eight octets: none is formatted unless written.
    std::FILE* file = openLogFor(level);
    if (!file)
        return;
    static const char HEX[] = "0123456789ABCDEF";
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    RWCString chars, hex;
    auto writeLine = [&] {
        std::string line = entryLine(level, "[Dump: ]" + chars + "     " + hex);
        std::fwrite(line.data(), 1, line.size(), file);
        chars.clear();
        hex.clear();
    };
    for (int i = 0; i < length; ++i) {
        unsigned char b = bytes[i];
        chars += (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.';
        hex += HEX[b >> 4];
        hex += HEX[b & 0xF];
        hex += ' ';
        if ((i + 1) % 8 == 0)
            writeLine();
    }
    if (!chars.empty())
        writeLine();
    std::fclose(file);
}
