#pragma once

#include "CustomerValues.h"
#include "LoginRecords.h"
#include "RWStandIns.h"

#include <cstddef>
#include <cstdint>

class CORBA_String_mgr_1_0;
class CORBA_String_sem_1_0;
class SessionService_Language;
class SessionService_ClientInfo;
class SessionService_MailMessage;

// Conversions between the server's generated types and the API's own values.
class ApiMapper {
public:
    // Server text to text, cut to 255 characters; a null text gives an empty one.
    static void map(const CORBA_String_mgr_1_0& from, RWCString& to);
    static void map(const CORBA_String_sem_1_0& from, RWCString& to);
    // Text into a fixed character field: at most limit characters, then a zero byte only
    // when the field has room for it.
    template <std::size_t N> static void map(const RWCString& from, char (&field)[N], int limit) {
        mapField(from, field, N, limit);
    }
    static void mapField(const RWCString& from, char* field, std::size_t fieldSize, int limit);
    static char int2char(int value);
    static void map(const std::uint32_t& from, Customer::ClientType& to);
    static void map(SessionService_Language from, Language& to);
    static void map(const SessionService_ClientInfo& from, ClientInfo& to);
    static void map(const MailMessage& from, SessionService_MailMessage& to);
    static void map(int value, int& flag);

    // A fixed field read back: its characters up to the first zero byte or its end.
    template <std::size_t N> static RWCString fieldText(const char (&field)[N]) {
        std::size_t n = 0;
        while (n < N && field[n] != '\0')
            ++n;
        return RWCString(field, n);
    }
};
