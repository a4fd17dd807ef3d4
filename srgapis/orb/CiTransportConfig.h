#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class BcContext;

// The configuration of the ORB's current state as the transport modules read and write it.
// A name without "::" is looked up in the application's section, whose fallbacks find the
// values stored under "default" and the empty section; "section::name" picks a section.
class CiTransportConfig {
public:
    // The process-wide store, made empty on first use unless the ORB core set one.
    static BcContext* store();
    // Puts another store in place (the ORB core at start-up, tests); null returns to an
    // empty one of the library's own. The previous store is not deleted.
    static void set_store(BcContext* context);
    static void set_application(const char* section);

    static const char* qel_get_value(const char* name);
    static bool qel_get_long(const char* name, long& value);

    // A setting that is a number: its name (as qel_get_value takes it), the range it must lie
    // in, the minor code (BAD_PARAM) whose text names the setting, its unit and range, and
    // whether it is also read in hexadecimal after "0x".
    struct NumberSetting {
        const char* name;
        std::uint64_t least;
        std::uint64_t most;
        std::uint32_t minor;
        bool hexAfter0x;
    };
    // Every setting that is a number. The limits in milliseconds start at 100: a shorter one
    // cannot be met by any gateway; none lasts longer than a day.
    static const NumberSetting NUMBER_SETTINGS[];
    static const std::size_t NUMBER_SETTING_COUNT;
    // The one reading of a setting that is a number, as people write it and files keep it:
    // false when it is absent, empty or only blanks (its default holds); its value when it is
    // decimal digits (NumberText), after a "+" or not, within its range, with blanks around it,
    // a line end after it and a byte order mark before it. The verify depth may also be
    // hexadecimal digits after "0x". Anything else (a blank or a line end inside, a minus, a
    // unit, an exponent, a fraction, "0x" elsewhere, a value out of range) raises BAD_PARAM with
    // the setting's minor code, COMPLETED_NO: it is never cut to another value nor replaced by
    // the default.
    static bool number(const char* name, std::uint64_t& value);
    // The text of a setting without what surrounds a value in a file: a byte order mark before
    // it, blanks around it, the line end after it.
    static std::string_view number_text(const char* text);
    // A time limit in milliseconds read by number(); absent, the fallback.
    static std::uint32_t timeout_ms(const char* name, std::uint32_t fallback);
    // Reads every setting that is a number, so that one not readable is refused before
    // anything goes out.
    static void check_numbers();
    // A first character 0, F, N, f or n is false; 1, J, T, Y, j, t or y is true; anything
    // else is not recognised and leaves the flag unchanged. A null section is the
    // application's.
    static bool qel_get_boolean(const char* section, const char* name, int& value);
    static void qel_set_value(const char* section, const char* name, const char* text);
    // A switch that weakens a safety check: on only for "yes", "1" or "true" (any case, blanks
    // around ignored); "no", any other text or no value leaves the check in force.
    static bool qel_is_switched_on(const char* name);

    // The login text of the section named by QelwebAuthInfo: the pairs "key=value" joined by
    // "&", with "%", "&", "=" and "+" escaped as "%" and two hexadecimal digits. False when
    // the key is absent or empty. A key or value over the limit raises BAD_PARAM.
    static bool auth_info(std::string& text);
};
