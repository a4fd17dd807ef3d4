#pragma once

#include <string>

// Secrets (passwords, cookies, login and authentication texts, private keys, credentials in
// proxy addresses) never reach a trace in clear.
namespace BcSecret {

// True for configuration names that hold secrets.
bool is_secret_name(const char* name);

// The text written in place of a secret value.
inline constexpr const char* MASK = "***";

// The value as a trace may show it: the mask for a secret name; otherwise the value with the
// password of any "user:password@" part masked.
std::string for_trace(const char* name, const char* value);

// "user:password@host" and "user:password@proto://host" parts of an address or proxy path
// with the password masked; other text unchanged.
std::string mask_credentials(const std::string& text);

} // namespace BcSecret
