#pragma once

// The few functions of Samba's credentials library the helper needs. Samba's own credentials.h
// forward-declares enums, which C++ does not allow, so they are declared here from it; its
// enums pass as int in the C calling convention.
// NOLINTBEGIN(readability-identifier-naming): the library's own names.
extern "C" {

struct cli_credentials;

inline constexpr int kCredSpecified = 6;        // CRED_SPECIFIED
inline constexpr int kCredKerberosDisabled = 0; // CRED_USE_KERBEROS_DISABLED

cli_credentials* cli_credentials_init(void* memoryContext);
cli_credentials* cli_credentials_init_anon(void* memoryContext);
bool cli_credentials_set_username(cli_credentials* credentials, const char* value, int obtained);
bool cli_credentials_set_password(cli_credentials* credentials, const char* value, int obtained);
bool cli_credentials_set_domain(cli_credentials* credentials, const char* value, int obtained);
bool cli_credentials_set_kerberos_state(cli_credentials* credentials, int kerberosState,
                                        int obtained);
}
// NOLINTEND(readability-identifier-naming)
